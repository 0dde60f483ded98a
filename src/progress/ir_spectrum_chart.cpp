/*
 * Turns a list of sticks, a broadening and an optional measured spectrum into four line series
 * over one reversed wavenumber axis, with intensities read on the left and normalised curves on
 * the right. A change of sticks or broadening ends in redraw(), which counts the pixel columns,
 * settles the axis range and only then works out the curve and the sticks within it. The overlay
 * and the red mark have drawing steps of their own, since they can change alone. A click near a
 * stick is reported by the stick's index; the listener decides whether to mark it.
 */
#include "ir_spectrum_chart.h"

#include "chart_view_places.h"
#include "plot_points.h"

#include <QMouseEvent>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

// The wavenumber axis ends on whole steps, at 4000 cm⁻¹ at least: the range IR
// spectra are shown in.
constexpr double wavenumberStep = 500;
constexpr double usualHighest = 4000;
// Room past the highest band for its wing, in FWHM.
constexpr double wingRoom = 3;
// How near a click must come to a stick, in pixels.
constexpr double clickReach = 12;
// The right axis goes a little past 1, so that the highest point does not touch the
// frame.
constexpr double normalisedTop = 1.1;

// Steps of 500 cm⁻¹ across the usual range; across a wider one, which only an
// overlay of another kind of spectrum gives, 1, 2 or 5 times a power of ten, so that
// the axis keeps ten steps at the most.
double tickStep(double span)
{
    constexpr double mostSteps = 10;
    if (span / wavenumberStep <= mostSteps)
        return wavenumberStep;
    // The power of ten at or below a tenth of the span, so that 1, 2, 5 or 10 times it gives ten
    // steps or fewer. A span of 12000 gives 1200, hence 1000: 12 steps are too many, and 2000
    // leaves 6.
    const double decade = std::pow(10.0, std::floor(std::log10(span / mostSteps)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (span / (factor * decade) <= mostSteps)
            return factor * decade;
    // Reached when 5 times the decade is still too fine: for 60000 the decade is 1000, 5000 would
    // make 12 steps, so the step is 10000.
    return 10 * decade;
}

QLineSeries *lineSeries(const QString &name, const QColor &colour, int width)
{
    auto *series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidth(width);
    series->setPen(pen);
    return series;
}

QValueAxis *valueAxis(const QString &title, const QString &labels)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(labels);
    return axis;
}

QString broadeningName(const Broadening &broadening)
{
    return QStringLiteral("%1, FWHM %2 cm⁻¹")
        .arg(broadening.shape == LineShape::Lorentzian ? QStringLiteral("Lorentzian")
                                                       : QStringLiteral("Gaussian"))
        .arg(broadening.fwhm);
}

} // namespace

IrSpectrumChart::IrSpectrumChart(QWidget *parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("irSpectrumChart"));
    setRenderHint(QPainter::Antialiasing);
    QChart *chart = this->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);

    stickSeries = lineSeries(QStringLiteral("IR intensity"), QColor(70, 70, 70), 1);
    curveSeries = lineSeries(broadeningName(shownBroadening), QColor(32, 100, 200), 2);
    overlaySeries = lineSeries(QString(), QColor(0, 140, 70), 1);
    markSeries = lineSeries(QStringLiteral("Selected mode"), QColor(220, 30, 30), 3);
    wavenumberAxis = valueAxis(QStringLiteral("Wavenumber (cm⁻¹)"), QStringLiteral("%.0f"));
    wavenumberAxis->setReverse(true);
    wavenumberAxis->setRange(low, high);
    // Ticks include both ends: 4000 / 500 is 8 steps, so 9 ticks. placeAxes() touches the axis
    // only when low or high changes, so the starting range has to be set here.
    wavenumberAxis->setTickCount(int((high - low) / wavenumberStep) + 1);
    intensityAxis = valueAxis(QStringLiteral("IR intensity (km/mol)"), QStringLiteral("%g"));
    normalisedAxis = valueAxis(QStringLiteral("Absorbance (0–1)"), QStringLiteral("%.1f"));
    normalisedAxis->setRange(0, normalisedTop);
    // Ticks sit at multiples of 0.2 counted from 0. The default five ticks, spread evenly up to
    // 1.1, would fall at 0.275, 0.55 and so on.
    normalisedAxis->setTickType(QValueAxis::TicksDynamic);
    normalisedAxis->setTickAnchor(0);
    normalisedAxis->setTickInterval(0.2);

    // Later series are painted over earlier ones, so the mark ends up on top. Series and axes must
    // both be in the chart before attachAxis() can join them.
    for (QLineSeries *series : {overlaySeries, curveSeries, stickSeries, markSeries})
        chart->addSeries(series);
    chart->addAxis(wavenumberAxis, Qt::AlignBottom);
    chart->addAxis(intensityAxis, Qt::AlignLeft);
    chart->addAxis(normalisedAxis, Qt::AlignRight);
    for (QLineSeries *series : {overlaySeries, curveSeries, stickSeries, markSeries})
        series->attachAxis(wavenumberAxis);
    stickSeries->attachAxis(intensityAxis);
    markSeries->attachAxis(intensityAxis);
    curveSeries->attachAxis(normalisedAxis);
    overlaySeries->attachAxis(normalisedAxis);
    // Each value axis in the colour of what it measures.
    intensityAxis->setLabelsColor(stickSeries->pen().color());
    intensityAxis->setTitleBrush(stickSeries->pen().color());
    normalisedAxis->setLabelsColor(curveSeries->pen().color());
    normalisedAxis->setTitleBrush(curveSeries->pen().color());
    // Both series are still empty; these calls hide their legend entries.
    drawOverlay();
    drawMark();

    // Queued: the plot area changes while the chart lays itself out after a draw.
    connect(
        chart, &QChart::plotAreaChanged, this,
        [this] {
            // A change of height alone leaves the columns as they are, so nothing is worked out
            // again. The overlay comes second because it is thinned to the drawnColumns that
            // redraw() has just set.
            if (plotColumns(*this) != drawnColumns) {
                redraw();
                drawOverlay();
            }
        },
        Qt::QueuedConnection);
}

void IrSpectrumChart::setSticks(const QVector<IrStick> &shown)
{
    shownSticks = shown;
    // Cleared before redraw(), whose drawMark() would otherwise use an old index on the new
    // sticks, perhaps past their end.
    marked = -1;
    redraw();
}

void IrSpectrumChart::setBroadening(const Broadening &chosen)
{
    shownBroadening = chosen;
    curveSeries->setName(broadeningName(chosen));
    stickSeries->setName(chosen.scale == 1
                             ? QStringLiteral("IR intensity")
                             : QStringLiteral("IR intensity, wavenumbers × %1").arg(chosen.scale));
    redraw();
}

void IrSpectrumChart::setOverlay(const QVector<QPointF> &points, const QString &name)
{
    overlay = points;
    overlaySeries->setName(name);
    placeAxes();
    drawOverlay();
}

void IrSpectrumChart::markStick(int i)
{
    // An index outside the sticks counts as no mark, so drawMark() needs to test only for -1.
    marked = i >= 0 && i < shownSticks.size() ? i : -1;
    drawMark();
}

void IrSpectrumChart::redraw()
{
    // The order matters: the thinning below uses this count, and placeAxes() has to settle low and
    // high before curvePlaces() spans them.
    drawnColumns = plotColumns(*this);
    placeAxes();
    const QVector<double> places =
        curvePlaces(shownSticks, shownBroadening, low, high, drawnColumns + 1);
    QVector<double> values = broadenedAt(shownSticks, shownBroadening, places);
    const double highest = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    // With no sticks, or with zero intensities throughout, the curve stays at 0 instead of being
    // divided by 0. A highest value of 0.5 gives 2, which lifts that point to 1.
    const double perUnit = highest > 0 ? 1 / highest : 0;
    curveSeries->replace(decimated(
        places.size(), [&](int i) { return QPointF(places[i], values[i] * perUnit); },
        drawnColumns));
    stickSeries->replace(stickLine(shownSticks, shownBroadening, low, high, drawnColumns));
    // The scale factor moves the marked stick too, so its mark is placed anew.
    drawMark();
}

void IrSpectrumChart::placeAxes()
{
    double top = 0;
    double tallest = 0;
    for (const IrStick &stick : shownSticks) {
        top = std::max(top, scaledWavenumber(stick, shownBroadening));
        tallest = std::max(tallest, stick.intensity);
    }
    // At an FWHM of 20 this adds 60: a highest stick at 3950 needs 4010, which steps of 500 round
    // up to 4500.
    top += wingRoom * shownBroadening.fwhm;
    double bottom = 0;
    if (!overlay.isEmpty()) {
        // Relies on the overlay's rising order, which makes its end points its extremes. The
        // bottom moves only for a start below 0.
        top = std::max(top, overlay.last().x());
        bottom = std::min(bottom, overlay.first().x());
    }
    const double step = tickStep(std::max(usualHighest, top) - bottom);
    const double newLow = std::floor(bottom / step) * step;
    const double newHigh = std::max(usualHighest, std::ceil(top / step) * step);
    if (newLow != low || newHigh != high) {
        low = newLow;
        high = newHigh;
        wavenumberAxis->setRange(low, high);
        // Rounded, not cut: a quotient that came out just under 8 would otherwise lose a tick.
        wavenumberAxis->setTickCount(int(std::lround((high - low) / step)) + 1);
    }
    const double intensityTop = tallest > 0 ? tallest * 1.05 : 1;
    // The axis keeps its range while the tallest stick fits and is not dwarfed: with a tallest of
    // 100, a top anywhere from 105 to 210 stays.
    if (intensityAxis->max() < intensityTop || intensityAxis->max() > 2 * intensityTop) {
        intensityAxis->setRange(0, intensityTop);
        intensityAxis->applyNiceNumbers();
    }
}

void IrSpectrumChart::drawOverlay()
{
    overlaySeries->replace(decimated(overlay, drawnColumns));
    for (QLegendMarker *entry : chart()->legend()->markers(overlaySeries))
        entry->setVisible(!overlay.isEmpty());
}

void IrSpectrumChart::drawMark()
{
    const bool shown = marked >= 0;
    if (shown) {
        const IrStick &stick = shownSticks[marked];
        const double x = scaledWavenumber(stick, shownBroadening);
        // Two points on the same axes as the sticks, so the mark covers its stick from 0 to the
        // top.
        markSeries->replace(QVector<QPointF>{QPointF(x, 0), QPointF(x, stick.intensity)});
        markSeries->setName(
            QStringLiteral("Selected mode: %1 cm⁻¹, %2 km/mol")
                .arg(QString::number(x, 'f', 2), QString::number(stick.intensity, 'f', 2)));
    } else {
        markSeries->clear();
    }
    // The legend names the mark only while there is one.
    for (QLegendMarker *entry : chart()->legend()->markers(markSeries))
        entry->setVisible(shown);
}

void IrSpectrumChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !shownSticks.isEmpty()) {
        // Measured against stickSeries, so the place is in cm⁻¹ and km/mol, the units stickNear()
        // works in, and not on the 0–1 axis.
        if (const auto place = clickPlace(*this, event->pos(), stickSeries)) {
            const int i =
                stickNear(shownSticks, shownBroadening, place->value, place->perPixel, clickReach);
            if (i >= 0)
                emit stickClicked(i);
        }
    }
    QChartView::mousePressEvent(event);
}
