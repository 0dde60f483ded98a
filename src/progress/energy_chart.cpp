#include "energy_chart.h"

#include "chart_view_places.h"

#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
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
    return {points.first().x(), points.last().x()};
}

Span ySpan(const QVector<QPointF> &points)
{
    const auto [low, high] =
        std::minmax_element(points.begin(), points.end(),
                            [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    return {low->y(), high->y()};
}

// 1, 2 or 5 times a power of ten, about a fifth of the span, at least `smallest`.
double roundStep(double span, double smallest)
{
    const double rough = span / 5;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * decade;
    for (const double factor : {5.0, 2.0, 1.0})
        if (factor * decade >= rough)
            step = factor * decade;
    return std::max(step, smallest);
}

// The finest steps of an MD's axes, which also give a lone first point its room.
constexpr double smallestTimeStepPs = 0.01;
constexpr double smallestTemperatureStepK = 1;

// Sets the axis to whole steps around the span, with a tick and a label of just the
// decimals a step needs at each step. The range depends on the span's round ends
// alone, so a span that grows within them leaves the axis (and its labels) as they
// are. `smallest`: the smallest step, 1 for cycles.
void setRoundRange(QAbstractAxis *axis, Span span, double smallest = 0)
{
    const bool neverNegative = span.low >= 0; // times, cycles, temperatures
    if (span.high <= span.low) {
        const double room = std::max({1e-6, std::abs(span.low) * 1e-6, smallest});
        span = {span.low - room, span.high + room};
    }
    const double step = roundStep(span.high - span.low, smallest);
    double low = std::floor(span.low / step) * step;
    if (neverNegative)
        low = std::max(low, 0.0);
    const double high = std::ceil(span.high / step) * step;
    auto *valueAxis = static_cast<QValueAxis *>(axis);
    if (valueAxis->min() == low && valueAxis->max() == high)
        return;
    // The range last: it lays the axis and the chart out, once, with the new ticks.
    valueAxis->setTickCount(int(std::lround((high - low) / step)) + 1);
    const int decimals = std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
    valueAxis->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QLatin1Char('f'));
    valueAxis->setRange(low, high);
}

// Whole decades around the values, which are above 0.
void setDecadeRange(QAbstractAxis *axis, Span span)
{
    const double low = std::pow(10.0, std::floor(std::log10(span.low)));
    double high = std::pow(10.0, std::ceil(std::log10(span.high)));
    if (high <= low)
        high = low * 10;
    auto *logAxis = static_cast<QLogValueAxis *>(axis);
    if (logAxis->min() != low || logAxis->max() != high)
        logAxis->setRange(low, high);
}

QValueAxis *valueAxis(const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    return axis;
}

QLineSeries *lineSeries(const QString &name)
{
    auto *series = new QLineSeries;
    series->setName(name);
    return series;
}

} // namespace

EnergyChart::EnergyChart(std::function<const ReportValues &()> values, QWidget *parent)
    : QChartView(new QChart, parent), values(std::move(values)), thinner(new QObject)
{
    setObjectName(QStringLiteral("energyChart"));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    // Queued: the plot area changes while the chart lays itself out after a draw. A
    // plot that new axis labels made narrower draws the same line from the points it
    // has; only a wider one needs more.
    connect(
        chart(), &QChart::plotAreaChanged, this,
        [this] {
            if (shownKind != PlotKind::None && plotColumns(*this) > drawnColumns)
                redraw();
        },
        Qt::QueuedConnection);
    setVisible(false);
    // The thread starts with the first long run; its thinner goes as it ends.
    thinner->moveToThread(&thinning);
    connect(&thinning, &QThread::finished, thinner, &QObject::deleteLater);
    thinning.setObjectName(QStringLiteral("chart thinning"));
}

EnergyChart::~EnergyChart()
{
    if (!thinning.isRunning()) {
        delete thinner;
        return;
    }
    thinning.quit();
    thinning.wait();
}

void EnergyChart::redraw()
{
    const quint64 redraw = ++redraws;
    const ReportValues &shown = values();
    const PlotKind kind = plotKind(shown);
    if (kind != shownKind)
        setUpFor(kind);
    setVisible(kind != PlotKind::None);
    if (kind == PlotKind::None)
        return;

    drawnColumns = plotColumns(*this);
    // A run the chart draws whole is drawn at once; thinning 100,000 points takes
    // milliseconds the GUI thread does not have. The values are shared, not copied.
    if (!thinnedFor(shown, drawnColumns)) {
        draw(plotPoints(shown, drawnColumns));
        return;
    }
    thinning.start();
    QMetaObject::invokeMethod(thinner, [this, redraw, shown, columns = drawnColumns] {
        const PlotPoints points = plotPoints(shown, columns);
        QMetaObject::invokeMethod(
            this,
            [this, redraw, points] {
                if (redraw == redraws)
                    draw(points);
            },
            Qt::QueuedConnection);
    });
}

void EnergyChart::draw(const PlotPoints &points)
{
    // The decimated lines keep every column's extremes, so their spans are the
    // whole run's. The axes first, and the chart laid out for their new labels: each
    // lays the lines out again, which before the replacement hold a shorter run.
    if (!points.energy.isEmpty()) {
        setRoundRange(timeAxis, xSpan(points.energy),
                      shownKind == PlotKind::Optimization ? 1 : smallestTimeStepPs);
        setRoundRange(energyAxis, ySpan(points.energy));
    }
    if (!points.second.isEmpty()) {
        if (shownKind == PlotKind::Optimization)
            setDecadeRange(secondAxis, ySpan(points.second));
        else
            setRoundRange(secondAxis, ySpan(points.second), smallestTemperatureStepK);
    }
    chart()->layout()->activate();
    energySeries->replace(points.energy);
    secondSeries->replace(points.second);
    placeMarker();
}

void EnergyChart::markAt(std::optional<double> x)
{
    markedX = x;
    placeMarker();
}

std::optional<QPointF> EnergyChart::marker() const
{
    if (!markerSeries || markerSeries->count() == 0)
        return std::nullopt;
    return markerSeries->at(0);
}

void EnergyChart::placeMarker()
{
    if (!markerSeries)
        return;
    const std::optional<double> energy = markedX ? energyAt(values(), *markedX) : std::nullopt;
    if (energy)
        markerSeries->replace(QVector<QPointF>{QPointF(*markedX, *energy)});
    else
        markerSeries->clear();
    // The legend names the marker only while there is one.
    for (QLegendMarker *entry : chart()->legend()->markers(markerSeries))
        entry->setVisible(energy.has_value());
}

void EnergyChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && energySeries) {
        const QPointF at = chart()->mapFromScene(mapToScene(event->pos()));
        if (chart()->plotArea().contains(at))
            emit clickedAt(chart()->mapToValue(at, energySeries).x());
    }
    QChartView::mousePressEvent(event);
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
    markerSeries = nullptr;
    timeAxis = energyAxis = secondAxis = nullptr;
    if (kind == PlotKind::None)
        return;

    if (kind == PlotKind::Optimization) {
        energySeries = lineSeries(QStringLiteral("Total energy"));
        secondSeries = lineSeries(QStringLiteral("Gradient norm"));
        timeAxis = valueAxis(QStringLiteral("Cycle"));
        energyAxis = valueAxis(QStringLiteral("Total energy (Eh)"));
        auto *gradientAxis = new QLogValueAxis;
        gradientAxis->setTitleText(QStringLiteral("Gradient norm (Eh/bohr)"));
        gradientAxis->setLabelFormat(QStringLiteral("%.0e"));
        gradientAxis->setBase(10);
        secondAxis = gradientAxis;
    } else {
        energySeries = lineSeries(QStringLiteral("Etot"));
        secondSeries = lineSeries(QStringLiteral("T"));
        timeAxis = valueAxis(QStringLiteral("Time (ps)"));
        energyAxis = valueAxis(QStringLiteral("Etot (Eh)"));
        secondAxis = valueAxis(QStringLiteral("T (K)"));
    }
    // A red dot on the energy line, drawn above the lines: a colour the theme's
    // lines do not have.
    markerSeries = new QScatterSeries;
    markerSeries->setName(QStringLiteral("Shown geometry"));
    markerSeries->setMarkerSize(11);
    markerSeries->setColor(QColor(220, 30, 30));
    markerSeries->setBorderColor(Qt::white);
    chart->addSeries(energySeries);
    chart->addSeries(secondSeries);
    chart->addSeries(markerSeries);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(energyAxis, Qt::AlignLeft);
    chart->addAxis(secondAxis, Qt::AlignRight);
    for (QLineSeries *series : {energySeries, secondSeries}) {
        series->attachAxis(timeAxis);
        // 1 px instead of the theme's 2: as legible for a line with a point in every
        // pixel column, and it draws in about two thirds of the time.
        QPen pen = series->pen();
        pen.setWidth(1);
        series->setPen(pen);
    }
    energySeries->attachAxis(energyAxis);
    markerSeries->attachAxis(timeAxis);
    markerSeries->attachAxis(energyAxis);
    secondSeries->attachAxis(secondAxis);
    // Each value axis in its line's colour, so which is which needs no legend.
    energyAxis->setLabelsColor(energySeries->pen().color());
    energyAxis->setTitleBrush(energySeries->pen().color());
    secondAxis->setLabelsColor(secondSeries->pen().color());
    secondAxis->setTitleBrush(secondSeries->pen().color());
}
