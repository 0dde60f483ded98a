// The legend of "Colour by charge": the colour scale (charge_colours.h) as a bar from
// the negative limit through 0 to the positive one, with the limits written at its
// ends ("−0.45 e", "+0.45 e").
#pragma once

#include <QWidget>

class QLabel;

class ChargeLegend : public QWidget
{
  public:
    explicit ChargeLegend(QWidget *parent = nullptr);

    void setLimit(double limit);
    double limit() const { return scaleLimit; }

  private:
    class Bar;

    double scaleLimit = 1;
    QLabel *low;
    Bar *bar;
    QLabel *high;
};
