#include "scan_profile_chart.h"

#include "chart_view_places.h"
#include "plot_points.h"
#include "scan_display.h"

#include <QMouseEvent>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

// How near a click must come to a frame's dot, in pixels.
constexpr double clickReach = 10;
// A profile of more frames is drawn as its line alone: their dots would run together.
constexpr int mostProfileDots = 250;
// A map of more frames draws every k-th of each band, so that it stays quick to draw.
constexpr int mostMapDots = 2000;
constexpr int bandCount = 5;

// From dark blue through green to yellow: even steps of lightness, legible to most
// who do not see every colour.
const QColor bandColours[] = {QColor(68, 1, 84), QColor(59, 82, 139), QColor(33, 145, 140),
                              QColor(94, 201, 98), QColor(253, 231, 37)};

QColor bandColour(int band, int bands)
{
    constexpr int last = int(std::size(bandColours)) - 1;
    return bandColours[bands > 1 ? int(std::lround(double(band) * last / (bands - 1))) : 0];
}

QScatterSeries *dotSeries(const QString &name, const QColor &colour, double size)
{
    auto *series = new QScatterSeries;
    series->setName(name);
    series->setColor(colour);
    series->setBorderColor(colour.darker(150));
    series->setMarkerSize(size);
    return series;
}

// A step between ticks of about a sixth of the span: 1, 2 or 5 times a power of ten,
// or for angles a whole part of a turn.
double tickStep(double span, bool degrees)
{
    const double rough = span / 6;
    if (degrees && rough > 7.5 && rough <= 180) {
        for (const double step : {10.0, 15.0, 30.0, 45.0, 60.0, 90.0})
            if (step >= rough)
                return step;
        return 180;
    }
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * decade >= rough)
            return factor * decade;
    return 10 * decade;
}

// The values with room on either side for a dot, from 0 for ΔE, with ticks at round
// values: the axis ends just past the frames rather than at the next round value.
void setSpan(QValueAxis *axis, double low, double high, bool fromZero, bool degrees)
{
    double room = (high - low) * 0.06;
    if (!(room > 0))
        room = std::max(std::abs(high) * 0.01, 0.01);
    const double from = fromZero ? 0 : low - room;
    const double to = high + room;
    axis->setRange(from, to);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(tickStep(to - from, degrees));
}

struct Span
{
    double low = 0;
    double high = 0;
};

Span spanOf(const QVector<QPointF> &places, qreal (QPointF::*along)() const)
{
    const auto [low, high] = std::minmax_element(
        places.begin(), places.end(),
        [along](const QPointF &a, const QPointF &b) { return (a.*along)() < (b.*along)(); });
    return {((*low).*along)(), ((*high).*along)()};
}

} // namespace

ScanProfileChart::ScanProfileChart(QWidget *parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("scanProfileChart"));
    setRenderHint(QPainter::Antialiasing);
    // Queued: the plot area changes while the chart lays itself out after a draw.
    connect(
        chart(), &QChart::plotAreaChanged, this,
        [this] {
            if (pathSeries && plotColumns(*this) != drawnColumns)
                drawLine();
        },
        Qt::QueuedConnection);
}

void ScanProfileChart::setProfile(const ScanProfile &shown)
{
    profile = shown;
    const int coordinates = std::clamp(int(profile.scanned.size()), 1, 2);
    setUpFor(coordinates);
    places.clear();
    placed.clear();
    for (int i = 0; i < profile.points.size(); ++i) {
        const ScanPoint &point = profile.points[i];
        if (coordinates == 2)
            places << QPointF(point.measured[0], point.measured[1]);
        else if (point.deltaE)
            places << QPointF(point.measured[0], *point.deltaE);
        else
            continue;
        placed << i;
    }
    if (!profile.scanned.isEmpty()) {
        xAxis->setTitleText(measuredTitle(profile.scanned[0]));
        yAxis->setTitleText(coordinates == 2 ? measuredTitle(profile.scanned[1])
                                             : QStringLiteral("ΔE (kcal/mol)"));
    }
    if (!places.isEmpty()) {
        const Span x = spanOf(places, &QPointF::x);
        const Span y = spanOf(places, &QPointF::y);
        const auto inDegrees = [this](int i) {
            return profile.scanned[i].kind() != CoordinateKind::Distance;
        };
        setSpan(xAxis, x.low, x.high, false, inDegrees(0));
        setSpan(yAxis, y.low, y.high, coordinates == 1, coordinates == 2 && inDegrees(1));
    }

    // The dots: of every frame, or of each band of ΔE on a map.
    for (QAbstractSeries *series : chart()->series())
        if (series != pathSeries && series != markSeries) {
            chart()->removeSeries(series);
            delete series;
        }
    QVector<QScatterSeries *> dots;
    if (coordinates == 1) {
        auto *frames = dotSeries(QStringLiteral("Frames"), pathSeries->pen().color(), 7);
        if (places.size() <= mostProfileDots)
            frames->replace(places);
        dots << frames;
    } else {
        const QVector<EnergyBand> bands = energyBands(profile, bandCount);
        const int every = std::max(1, int(std::ceil(double(places.size()) / mostMapDots)));
        for (int band = 0; band < bands.size(); ++band) {
            auto *series = dotSeries(bands[band].name(), bandColour(band, bands.size()), 11);
            QVector<QPointF> at;
            for (int i = 0; i < bands[band].points.size(); i += every)
                at << places[bands[band].points[i]];
            series->replace(at);
            dots << series;
        }
    }
    // Under the mark, which goes last.
    chart()->removeSeries(markSeries);
    for (QScatterSeries *series : dots + QVector<QScatterSeries *>{markSeries}) {
        chart()->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // The legend names the bands there are; a profile's dots are its line's.
    for (QScatterSeries *series : dots)
        for (QLegendMarker *entry : chart()->legend()->markers(series))
            entry->setVisible(coordinates == 2 && series->count() > 0);
    drawLine();
    if (marked >= profile.points.size())
        marked = -1;
    drawMark();
}

void ScanProfileChart::setUpFor(int coordinates)
{
    if (coordinates == shownCoordinates)
        return;
    QChart *chart = this->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    shownCoordinates = coordinates;
    // A map's legend is its scale of ΔE, read down beside it.
    chart->legend()->setAlignment(coordinates == 2 ? Qt::AlignRight : Qt::AlignBottom);
    xAxis = new QValueAxis;
    yAxis = new QValueAxis;
    for (QValueAxis *axis : {xAxis, yAxis})
        axis->setLabelFormat(QStringLiteral("%g"));
    pathSeries = new QLineSeries;
    if (coordinates == 1) {
        pathSeries->setName(QStringLiteral("ΔE"));
    } else {
        // The frames' order, under their dots.
        pathSeries->setName(QStringLiteral("Frames in order"));
        QPen pen(QColor(150, 150, 150));
        pen.setWidth(1);
        pathSeries->setPen(pen);
    }
    markSeries = dotSeries(QStringLiteral("Shown frame"), QColor(220, 30, 30), 13);
    markSeries->setBorderColor(Qt::white);
    chart->addSeries(pathSeries);
    chart->addSeries(markSeries);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(pathSeries), static_cast<QAbstractSeries *>(markSeries)}) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
}

void ScanProfileChart::drawLine()
{
    drawnColumns = plotColumns(*this);
    pathSeries->replace(decimated(places, drawnColumns));
}

std::optional<QPointF> ScanProfileChart::placeOf(int point) const
{
    const int i = placed.indexOf(point);
    return i >= 0 ? std::optional<QPointF>(places[i]) : std::nullopt;
}

void ScanProfileChart::markPoint(int point)
{
    marked = point >= 0 && point < profile.points.size() ? point : -1;
    drawMark();
}

void ScanProfileChart::drawMark()
{
    const std::optional<QPointF> at = marked >= 0 ? placeOf(marked) : std::nullopt;
    if (at) {
        markSeries->replace(QVector<QPointF>{*at});
        markSeries->setName(
            QStringLiteral("Shown frame: %1").arg(profile.points[marked].frame + 1));
    } else {
        markSeries->clear();
    }
    // The legend names the mark only while there is one.
    for (QLegendMarker *entry : chart()->legend()->markers(markSeries))
        entry->setVisible(at.has_value());
}

void ScanProfileChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !places.isEmpty()) {
        if (const auto place = clickPlace(*this, event->pos(), pathSeries)) {
            const int i = pointNear(places, place->value, place->perPixel, clickReach);
            if (i >= 0)
                emit pointClicked(placed[i]);
        }
    }
    QChartView::mousePressEvent(event);
}
