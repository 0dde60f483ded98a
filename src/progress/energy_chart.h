// The chart of a progress window ("energyChart"): an optimization's total energy
// against the cycle with the gradient norm on a second, logarithmic axis, or a
// dynamics' Etot and T against the time in ps. It is given every point and draws at
// most a few per pixel column of its plot area (decimated(), plot_points.h), again
// whenever that width changes, so a refresh costs the same for a short run and for
// a run of 100,000 steps.
#pragma once

#include "plot_points.h"

#include <QtCharts/QChartView>

namespace QtCharts {
class QAbstractAxis;
class QLineSeries;
} // namespace QtCharts

class EnergyChart : public QtCharts::QChartView
{
  public:
    explicit EnergyChart(QWidget *parent = nullptr);

    // Shows the points of a run of this kind; hides the chart for PlotKind::None.
    void plot(PlotKind kind, const PlotPoints &points);
    PlotKind kind() const { return shownKind; }

  private:
    void setUpFor(PlotKind kind);
    void draw();
    int columns() const;

    PlotKind shownKind = PlotKind::None;
    PlotPoints points;
    int drawnColumns = 0;
    QtCharts::QLineSeries *energySeries = nullptr;
    QtCharts::QLineSeries *secondSeries = nullptr;
    QtCharts::QAbstractAxis *timeAxis = nullptr;
    QtCharts::QAbstractAxis *energyAxis = nullptr;
    QtCharts::QAbstractAxis *secondAxis = nullptr;
};
