#include "energy_chart.h"

#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

struct Span
{
    double low = 0;
    double high = 0;
};

Span xSpan(const QVector<QPointF> &points)
{
    Span span{points.first().x(), points.last().x()};
    if (span.high <= span.low)
        span = {span.low - 0.5, span.low + 0.5};
    return span;
}

std::pair<double, double> yExtremes(const QVector<QPointF> &points)
{
    const auto [low, high] =
        std::minmax_element(points.begin(), points.end(),
                            [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    return {low->y(), high->y()};
}

// From the lowest to the highest value, with a little room; a flat line gets room of
// its own size.
Span ySpan(const QVector<QPointF> &points)
{
    const auto [low, high] = yExtremes(points);
    const double room = high > low ? 0.05 * (high - low) : std::max(1e-6, 1e-6 * std::abs(low));
    return {low - room, high + room};
}

// Whole decades around the values, which are above 0.
Span decadeSpan(const QVector<QPointF> &points)
{
    const auto [low, high] = yExtremes(points);
    const double from = std::pow(10.0, std::floor(std::log10(low)));
    double to = std::pow(10.0, std::ceil(std::log10(high)));
    if (to <= from)
        to = from * 10;
    return {from, to};
}

QValueAxis *valueAxis(const QString &title, const char *labelFormat)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QLatin1String(labelFormat));
    return axis;
}

QLineSeries *lineSeries(const QString &name)
{
    auto *series = new QLineSeries;
    series->setName(name);
    return series;
}

} // namespace

EnergyChart::EnergyChart(QWidget *parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("energyChart"));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    // Queued: the plot area changes while the chart lays itself out after a draw.
    connect(
        chart(), &QChart::plotAreaChanged, this,
        [this] {
            if (shownKind != PlotKind::None && columns() != drawnColumns)
                draw();
        },
        Qt::QueuedConnection);
    setVisible(false);
}

void EnergyChart::plot(PlotKind kind, const PlotPoints &newPoints)
{
    if (kind != shownKind)
        setUpFor(kind);
    points = newPoints;
    if (kind != PlotKind::None)
        draw();
    setVisible(kind != PlotKind::None);
}

void EnergyChart::setUpFor(PlotKind kind)
{
    QChart *chart = this->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    shownKind = kind;
    energySeries = secondSeries = nullptr;
    timeAxis = energyAxis = secondAxis = nullptr;
    if (kind == PlotKind::None)
        return;

    if (kind == PlotKind::Optimization) {
        energySeries = lineSeries(QStringLiteral("Total energy"));
        secondSeries = lineSeries(QStringLiteral("Gradient norm"));
        timeAxis = valueAxis(QStringLiteral("Cycle"), "%d");
        energyAxis = valueAxis(QStringLiteral("Total energy (Eh)"), "%.6f");
        auto *gradientAxis = new QLogValueAxis;
        gradientAxis->setTitleText(QStringLiteral("Gradient norm (Eh/bohr)"));
        gradientAxis->setLabelFormat(QStringLiteral("%.0e"));
        gradientAxis->setBase(10);
        secondAxis = gradientAxis;
    } else {
        energySeries = lineSeries(QStringLiteral("Etot"));
        secondSeries = lineSeries(QStringLiteral("T"));
        timeAxis = valueAxis(QStringLiteral("Time (ps)"), "%.2f");
        energyAxis = valueAxis(QStringLiteral("Etot (Eh)"), "%.5f");
        secondAxis = valueAxis(QStringLiteral("T (K)"), "%.0f");
    }
    chart->addSeries(energySeries);
    chart->addSeries(secondSeries);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(energyAxis, Qt::AlignLeft);
    chart->addAxis(secondAxis, Qt::AlignRight);
    for (QLineSeries *series : {energySeries, secondSeries})
        series->attachAxis(timeAxis);
    energySeries->attachAxis(energyAxis);
    secondSeries->attachAxis(secondAxis);
    // Each value axis in its line's colour, so which is which needs no legend.
    energyAxis->setLabelsColor(energySeries->pen().color());
    energyAxis->setTitleBrush(energySeries->pen().color());
    secondAxis->setLabelsColor(secondSeries->pen().color());
    secondAxis->setTitleBrush(secondSeries->pen().color());
}

void EnergyChart::draw()
{
    drawnColumns = columns();
    const QVector<QPointF> energy = decimated(points.energy, drawnColumns);
    const QVector<QPointF> second = decimated(points.second, drawnColumns);
    energySeries->replace(energy);
    secondSeries->replace(second);
    // The decimated lines keep every column's extremes, so their spans are the
    // whole run's.
    if (!energy.isEmpty()) {
        const Span x = xSpan(energy);
        timeAxis->setRange(x.low, x.high);
        const Span y = ySpan(energy);
        energyAxis->setRange(y.low, y.high);
    }
    if (!second.isEmpty()) {
        const Span y = shownKind == PlotKind::Optimization ? decadeSpan(second) : ySpan(second);
        secondAxis->setRange(y.low, y.high);
    }
}

int EnergyChart::columns() const
{
    const double width = chart()->plotArea().width();
    return int(std::ceil((width > 0 ? width : this->width()) * devicePixelRatioF()));
}
