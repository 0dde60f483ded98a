/*
 * Works out what a scan asks of each frame. startTargets gives one target per constraint, in the
 * set's order, and ScanPlan starts from that list, overwriting the scanned entries for the frame
 * asked for. Both lists are therefore indexed by a scan's `constraint`.
 */
#include "scan_plan.h"

Result<QVector<double>> startTargets(const ConstraintSet &set, const QVector<Position> &start)
{
    QVector<double> targets;
    targets.reserve(set.constraints.size());
    for (const ConstrainedCoordinate &constrained : set.constraints) {
        if (constrained.target) {
            targets << *constrained.target;
            continue;
        }
        const std::optional<double> value = measure(start, constrained.coordinate);
        if (!value)
            return QStringLiteral("%1: the structure has %2 atoms")
                .arg(constrained.coordinate.name())
                .arg(start.size());
        targets << *value;
    }
    return targets;
}

ScanPlan::ScanPlan(const ConstraintSet &asked, QVector<double> targetsAtStart)
    : set(asked), targets(std::move(targetsAtStart))
{
    if (set.scans.isEmpty())
        return;
    if (set.scanMode == ScanMode::Concerted) {
        frames = set.scans.first().steps;
        return;
    }
    for (const CoordinateScan &scan : set.scans)
        frames += scan.steps;
}

QVector<double> ScanPlan::targetsAt(qint64 frame) const
{
    QVector<double> at = targets;
    if (set.scanMode == ScanMode::Concerted) {
        for (const CoordinateScan &scan : set.scans)
            at[scan.constraint] = scan.valueAt(int(frame));
        return at;
    }
    // `frame` is counted down to an index within the current scan. With sequential scans of 3 and
    // 4 steps, frame 4 leaves the first at its last value, valueAt(2), and becomes 1, so the
    // second gets valueAt(1).
    for (const CoordinateScan &scan : set.scans) {
        if (frame < scan.steps) {
            at[scan.constraint] = scan.valueAt(int(frame));
            break;
        }
        at[scan.constraint] = scan.valueAt(scan.steps - 1);
        frame -= scan.steps;
    }
    return at;
}

QString scanStepText(int step, qint64 steps)
{
    return QStringLiteral("step %1 of %2").arg(step).arg(steps);
}
