/*
 * Measures a finished job's geometry against what its input asked for and words the outcome.
 * checkConstraintsKept reads the job's constraints, then takes the frames of the scan log if the
 * input scans, else the optimized structure. Both ways pass their geometries to KeptCheck::take,
 * and verdict then asks allKept and, if something was missed, missedLine. Input or geometry that
 * does not read ends as NotChecked with its reason; a missing one ends as Nothing. In KeptCheck
 * the coordinates, their tallies and the targets passed in share one index, so their order must
 * stay the same.
 */
#include "constraint_check.h"

#include <QStringList>

#include <cmath>

namespace {

// Entries the line names before it only counts the rest.
constexpr int namedMisses = 3;

double toleranceOf(CoordinateKind kind)
{
    return kind == CoordinateKind::Distance ? distanceTolerance : angleTolerance;
}

// How far the value found is from the target, and the value as read beside it: a
// dihedral in the turn of its target, so that 359° beside a target of 0° reads -1°.
std::pair<double, double> offAndShown(CoordinateKind kind, double found, double target)
{
    if (kind == CoordinateKind::Dihedral)
        return {angleApart(found, target), nearestTurn(found, target)};
    return {std::fabs(found - target), found};
}

// " in frame 9 of 13", " in 7 of 13 frames, worst frame 9"; nothing for one geometry.
QString framesPart(int missedIn, int worstFrame, int frames)
{
    // Frames are counted from 0 inside and from 1 in the text: worstFrame 8 reads "frame 9". With
    // a single miss the worst frame is the one missed, so it is named alone.
    if (frames <= 1)
        return {};
    if (missedIn == 1)
        return QStringLiteral(" in frame %1 of %2").arg(worstFrame + 1).arg(frames);
    return QStringLiteral(" in %1 of %2 frames, worst frame %3")
        .arg(missedIn)
        .arg(frames)
        .arg(worstFrame + 1);
}

ConstraintCheck notChecked(const QString &why)
{
    return {ConstraintCheck::NotChecked,
            QStringLiteral("constraints could not be checked: ") + why};
}

ConstraintCheck verdict(const KeptCheck &check, int frames)
{
    if (check.allKept())
        return {ConstraintCheck::Kept, {}};
    return {ConstraintCheck::NotKept, check.missedLine(frames)};
}

ConstraintCheck checkScan(const QString &folder, const JobConstraints &job)
{
    const std::atomic<bool> never{false};
    const TrajectoryScan log = readScanLog(folder, never);
    if (!log.frames) {
        // No frames and no problem means there is nothing to measure, which is not a failed check.
        if (log.problem.isEmpty())
            return {};
        return notChecked(log.problem);
    }
    const ScanPlan plan = job.scanPlan();
    const int frames = log.frames->frameCount();
    // A log with fewer frames than planned is still measured as far as it goes. One with more
    // would ask the plan for targets of steps it does not have.
    if (frames > plan.frameCount())
        return notChecked(QStringLiteral("xtbscan.log has %1 frames where the scan has %2")
                              .arg(frames)
                              .arg(plan.frameCount()));
    KeptCheck check(job);
    // A problem partway drops the tallies made so far: the answer is NotChecked, not a verdict
    // over some of the frames.
    if (const std::optional<QString> problem =
            forEachFrame(*log.frames, frames, job.start.atomicNumbers,
                         [&](int frame, const QVector<Position> &positions) {
                             check.take(positions, plan.targetsAt(frame), frame);
                             return true;
                         }))
        return notChecked(*problem);
    return verdict(check, frames);
}

} // namespace

// Starts a zeroed tally for each constraint and remembers where the structure had the fixed atoms.
// fixedAt[i] belongs to fixed[i]; atoms are numbered from 1 and positions from 0, hence the atom -
// 1.
KeptCheck::KeptCheck(const JobConstraints &job)
    : fixed(job.fixedAtoms()), constraints(job.asked.set.constraints.size())
{
    for (const ConstrainedCoordinate &constrained : job.asked.set.constraints)
        coordinates << constrained.coordinate;
    for (const int atom : fixed)
        fixedAt << job.start.positions[atom - 1];
}

// Call it once for each geometry, with a target for each coordinate in the order of the
// constraints. A call raises a tally's missedIn by at most one, so that it counts geometries and
// not atoms or steps.
void KeptCheck::take(const QVector<Position> &positions, const QVector<double> &targets, int frame)
{
    for (int i = 0; i < coordinates.size(); ++i) {
        const std::optional<double> found = measure(positions, coordinates[i]);
        // A coordinate with no value in this geometry is passed over and adds no miss.
        if (!found)
            continue;
        const CoordinateKind kind = coordinates[i].kind();
        const auto [off, shown] = offAndShown(kind, *found, targets[i]);
        Measured &measured = constraints[i];
        // A value exactly at its tolerance still counts as kept. A distance found at 1.008 Å for a
        // target of 1.200 Å is 0.192 off, above 0.05, and is missed.
        if (off <= toleranceOf(kind))
            continue;
        ++measured.missedIn;
        // worstOff starts at 0 and a miss is above its tolerance, so the first miss is recorded
        // too; of two equally bad frames the earlier stays. The new record carries over the count
        // just raised, which would otherwise fall back to 0.
        if (off > measured.worstOff)
            measured = {measured.missedIn, frame, off, targets[i], shown, 0};
    }
    bool anyMoved = false;
    for (int i = 0; i < fixed.size(); ++i) {
        if (fixed[i] > positions.size())
            continue;
        const double away = distance(positions[fixed[i] - 1], fixedAt[i]);
        if (away <= fixedAtomTolerance)
            continue;
        anyMoved = true;
        // An atom that moves in several frames is listed once.
        if (!movedAtoms.contains(fixed[i]))
            movedAtoms << fixed[i];
        if (away > fixedAtoms.worstOff) {
            fixedAtoms.worstOff = away;
            fixedAtoms.worstFrame = frame;
            fixedAtoms.atom = fixed[i];
        }
    }
    // Three atoms moving in the same frame add one here, since the text speaks of frames.
    if (anyMoved)
        ++fixedAtoms.missedIn;
}

bool KeptCheck::allKept() const
{
    if (fixedAtoms.missedIn > 0)
        return false;
    for (const Measured &measured : constraints)
        if (measured.missedIn > 0)
            return false;
    return true;
}

// Builds one entry for the fixed atoms together, then one for each missed coordinate in the order
// of the input, and joins them. Meant for when allKept is false; otherwise nothing would follow
// the colon.
QString KeptCheck::missedLine(int frames) const
{
    QStringList misses;
    if (fixedAtoms.missedIn > 0) {
        const QString where = framesPart(fixedAtoms.missedIn, fixedAtoms.worstFrame, frames);
        const QString away = measureText(CoordinateKind::Distance, fixedAtoms.worstOff);
        if (movedAtoms.size() == 1)
            misses << QStringLiteral("fixed atom %1").arg(movedAtoms.first()) + where +
                          QStringLiteral(": moved ") + away;
        else
            misses << QStringLiteral("fixed atoms %1").arg(foldedAtomList(movedAtoms)) + where +
                          QStringLiteral(": atom %1 moved ").arg(fixedAtoms.atom) + away;
    }
    for (int i = 0; i < coordinates.size(); ++i) {
        const Measured &measured = constraints[i];
        if (measured.missedIn == 0)
            continue;
        const CoordinateKind kind = coordinates[i].kind();
        misses << coordinates[i].name() +
                      framesPart(measured.missedIn, measured.worstFrame, frames) +
                      QStringLiteral(": target ") + measureText(kind, measured.target) +
                      QStringLiteral(", found ") + measureText(kind, measured.found);
    }
    // With five entries the first three stay and the last part reads "and 2 more". The moved atoms
    // count as one entry, however many they are.
    if (misses.size() > namedMisses) {
        const int more = misses.size() - namedMisses;
        misses = misses.mid(0, namedMisses);
        misses << QStringLiteral("and %1 more").arg(more);
    }
    return QStringLiteral("constraints not kept: ") + misses.join(QStringLiteral("; "));
}

ConstraintCheck checkConstraintsKept(const QString &folder, const QString &structureFile)
{
    const Result<std::optional<JobConstraints>> read = readJobConstraints(folder, structureFile);
    if (const QString *why = errorOf(read))
        return notChecked(*why);
    const std::optional<JobConstraints> &job = std::get<std::optional<JobConstraints>>(read);
    if (!job)
        return {};
    // A scan goes its own way because its targets change from frame to frame, while a plain
    // optimization has one set.
    if (!job->asked.set.scans.isEmpty())
        return checkScan(folder, *job);
    const Result<std::optional<Molecule>> optimized = readOptimizedStructure(folder);
    if (const QString *why = errorOf(optimized))
        return notChecked(*why);
    const std::optional<Molecule> &geometry = std::get<std::optional<Molecule>>(optimized);
    if (!geometry)
        return {};
    // The lists are compared in order, so the same atoms in another order are refused as well: the
    // constraints name atoms by position and would measure the wrong ones.
    if (geometry->atomicNumbers != job->start.atomicNumbers)
        return notChecked(QStringLiteral("xtbopt.xyz has other atoms than the structure"));
    KeptCheck check(*job);
    check.take(geometry->positions, job->targets, 0);
    return verdict(check, 1);
}
