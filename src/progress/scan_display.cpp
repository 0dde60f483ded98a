/*
 * Puts a scan profile into words and prepares it for drawing. The text functions describe the
 * planned frames and the progress made, taking names and units from the scanned coordinates. The
 * other two serve the plot: one sorts points into bands of energy, the other finds the point near
 * a click. All of them work on their arguments alone and keep no state.
 */
#include "scan_display.h"

#include <algorithm>
#include <cmath>

namespace {

// "distance", "angle" or "dihedral": the first word of the coordinate's name.
QString kindWord(const InternalCoordinate &coordinate)
{
    return coordinate.name().section(QLatin1Char(' '), 0, 0);
}

QString valueText(const InternalCoordinate &coordinate, double value)
{
    return measureText(coordinate.kind(), value);
}

// "frames 1–3", "frame 4".
QString framesFrom(qint64 first, qint64 count)
{
    if (count == 1)
        return QStringLiteral("frame %1").arg(first);
    // Both ends are included: 6 frames from 8 on are "frames 8–13".
    return QStringLiteral("frames %1–%2").arg(first).arg(first + count - 1);
}

// The same index is used for the coordinate and its scan, so the two lists must run in the same
// order.
QString rangeText(const ScanProfile &profile, int scan)
{
    const InternalCoordinate &coordinate = profile.scanned[scan];
    const CoordinateScan &asked = profile.scans[scan];
    return QStringLiteral("%1 from %2 to %3")
        .arg(coordinate.name(), valueText(coordinate, asked.from), valueText(coordinate, asked.to));
}

const QString notAGrid =
    QStringLiteral("not on a grid: the map shows each frame where its coordinates were measured.");

} // namespace

QString measuredTitle(const InternalCoordinate &coordinate)
{
    return QStringLiteral("%1 measured (%2)").arg(coordinate.name(), coordinate.unit());
}

QString scanFramesText(const ScanProfile &profile)
{
    const qint64 frames = profile.plannedFrames;
    if (profile.scans.size() == 1)
        return QStringLiteral("%1 frames: %2 asked from %3 to %4. ΔE is drawn against the %5 "
                              "measured in each frame.")
            .arg(frames)
            .arg(profile.scanned[0].name(), valueText(profile.scanned[0], profile.scans[0].from),
                 valueText(profile.scanned[0], profile.scans[0].to), kindWord(profile.scanned[0]));
    // Only one or two scans have a description; for any other number the text is empty.
    if (profile.scans.size() != 2)
        return QString();
    if (profile.mode == ScanMode::Concerted)
        return QStringLiteral("%1 frames, both at once: %2 and %3, step for step. They lie on one "
                              "line through the plane, ")
                   .arg(frames)
                   .arg(rangeText(profile, 0), rangeText(profile, 1)) +
               notAGrid;
    const CoordinateScan &first = profile.scans[0];
    const InternalCoordinate &a = profile.scanned[0];
    const InternalCoordinate &b = profile.scanned[1];
    // The first scan moves a while b stays at its start target; the second moves b while a stays
    // at the last value of the first, step steps - 1 counted from 0. With 7 and 6 steps these are
    // frames 1–7 and 8–13. The frame count fills %1, and the eight texts of the second call fill
    // %2 to %9 in order.
    return QStringLiteral("%1 frames, one scan after the other: %2 take %3 with %4 held at %5, %6 "
                          "%7 with %8 held at %9. They lie on two lines through the plane, ")
               .arg(frames)
               .arg(framesFrom(1, first.steps), rangeText(profile, 0), b.name(),
                    valueText(b, profile.startTargets[1]),
                    framesFrom(first.steps + 1, profile.scans[1].steps), rangeText(profile, 1),
                    a.name(), valueText(a, first.valueAt(first.steps - 1))) +
           notAGrid;
}

QString scanProgressText(const ScanProfile &profile, std::optional<int> step, bool running)
{
    const qint64 planned = profile.plannedFrames;
    const int frames = profile.points.size();
    if (running) {
        const QString soFar = QStringLiteral("%1 of %2 frames so far").arg(frames).arg(planned);
        // The step and the frame count are separate figures: the step comes from the report, the
        // frames from the points in the profile.
        return step ? scanStepText(*step, planned) + QStringLiteral(" · ") + soFar : soFar;
    }
    if (frames >= planned)
        return QString();
    return QStringLiteral("%1 of %2 frames: the scan ended before its last step")
        .arg(frames)
        .arg(planned);
}

QString EnergyBand::name() const
{
    return QStringLiteral("ΔE %1–%2 kcal/mol")
        .arg(QString::number(low, 'f', 2), QString::number(high, 'f', 2));
}

QVector<EnergyBand> energyBands(const ScanProfile &profile, int count)
{
    // Starts below 0 to tell "no point has an energy", which gives no bands, from "every ΔE is 0",
    // which gives one. Each ΔE is expected to be 0 or more.
    double highest = -1;
    for (const ScanPoint &point : profile.points)
        if (point.deltaE)
            highest = std::max(highest, *point.deltaE);
    if (highest < 0)
        return {};
    if (highest == 0)
        count = 1;
    // At least one band, so the width never comes from a division by 0.
    count = std::max(count, 1);
    const double width = highest / count;
    QVector<EnergyBand> bands(count);
    for (int i = 0; i < count; ++i) {
        bands[i].low = i * width;
        // The last band ends at the highest ΔE itself, not at a product that rounding could put
        // beside it.
        bands[i].high = i + 1 == count ? highest : (i + 1) * width;
    }
    // The test is for an energy being there, so a ΔE of 0 counts. With a highest of 10 in 5 bands
    // the width is 2: 3.9 goes to band 1, a border value of 4 to band 2, and 10 would give 5 and
    // is held at 4. A width of 0 puts every point in band 0.
    for (int i = 0; i < profile.points.size(); ++i)
        if (const std::optional<double> &deltaE = profile.points[i].deltaE)
            bands[width > 0 ? std::min(int(*deltaE / width), count - 1) : 0].points << i;
    return bands;
}

int pointNear(const QVector<QPointF> &points, QPointF at, QPointF perPixel, double reach)
{
    // Written as a negated comparison so that NaN is turned away along with 0 and negative scales,
    // before the divisions below.
    if (!(perPixel.x() > 0) || !(perPixel.y() > 0))
        return -1;
    int nearest = -1;
    double nearestDistance = 0;
    for (int i = 0; i < points.size(); ++i) {
        // Each axis has its own unit, so the offsets are turned into pixels before they are
        // combined: offsets of 6 and 2 at 2 and 0.5 per pixel are 3 and 4 pixels, a distance of 5.
        const double distance = std::hypot((points[i].x() - at.x()) / perPixel.x(),
                                           (points[i].y() - at.y()) / perPixel.y());
        // Of points on the same spot, the first frame.
        if (distance <= reach && (nearest < 0 || distance < nearestDistance)) {
            nearestDistance = distance;
            nearest = i;
        }
    }
    return nearest;
}
