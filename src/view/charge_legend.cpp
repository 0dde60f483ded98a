/*
 * Draws the charge scale as a gradient bar between two labels that give its limits. setLimit()
 * stores the limit, rewrites the labels and schedules a repaint, in which the bar reads the limit
 * back from the legend and asks chargeColour() for its colours, so they match atoms painted with
 * the same limit.
 */
#include "charge_legend.h"

#include "charge_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

// The scale itself, with a tick at 0.
class ChargeLegend::Bar : public QWidget
{
  public:
    explicit Bar(const ChargeLegend *legend) : legend(legend)
    {
        setFixedSize(120, 14);
        setToolTip(QStringLiteral("Red: negative partial charge; white: none; blue: positive"));
    }

  protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        // An even number puts a stop in the middle: i = 0 is the negative limit, i = 4 is charge 0
        // and white, i = 8 the positive limit.
        constexpr int stops = 8;
        const double limit = legend->limit();
        for (int i = 0; i <= stops; ++i) {
            const double at = double(i) / stops;
            gradient.setColorAt(at, QColor::fromRgb(chargeColour((2 * at - 1) * limit, limit)));
        }
        // A one-pixel outline reaches a pixel past its rectangle on the right and at the bottom,
        // so that much is taken off.
        const QRect inside = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(inside, gradient);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(inside);
        painter.drawLine(width() / 2, 0, width() / 2, height());
    }

  private:
    const ChargeLegend *legend;
};

ChargeLegend::ChargeLegend(QWidget *parent)
    : QWidget(parent), low(new QLabel(this)), bar(new Bar(this)), high(new QLabel(this))
{
    setObjectName(QStringLiteral("chargeLegend"));
    low->setObjectName(QStringLiteral("chargeLegendLow"));
    high->setObjectName(QStringLiteral("chargeLegendHigh"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(low);
    row->addWidget(bar);
    row->addWidget(high);
    setLimit(scaleLimit);
}

void ChargeLegend::setLimit(double limit)
{
    scaleLimit = limit;
    const QString value = QString::number(limit, 'f', 2);
    low->setText(QStringLiteral("−%1 e").arg(value));
    high->setText(QStringLiteral("+%1 e").arg(value));
    bar->update();
}
