/*
 * Sets what a scan asked for beside what its frames show, with energies relative to the lowest
 * one. readScanResults indexes the log and hands it to scanResultsOf, which reads the job's
 * constraints and calls scanProfile, or falls back to the plan alone when there are no frames.
 * scanProfile makes one point per frame, and scanProfileCsv writes the points as a table. The
 * scans' order is shared throughout: scanned coordinates, requested and measured values all use
 * the same index.
 */
#include "scan_profile.h"

#include "common/units.h"
#include "results/results_csv.h"

#include <cmath>

namespace {

// The scanned coordinates at a frame: as asked, and as measured in it.
ScanPoint pointAt(const ConstraintSet &set, const QVector<double> &targets,
                  const QVector<Position> &positions, int frame)
{
    ScanPoint point;
    point.frame = frame;
    for (const CoordinateScan &scan : set.scans) {
        const double asked = targets[scan.constraint];
        const InternalCoordinate &c = set.constraints[scan.constraint].coordinate;
        // The frame has the structure's atoms, which has every atom a constraint names.
        const double found = *measure(positions, c);
        point.requested << asked;
        // A dihedral of -170 degrees is the same angle as 190, so a measured one is brought to the
        // asked value's turn before the two are compared. Distances and angles are kept as
        // measured.
        point.measured << (c.kind() == CoordinateKind::Dihedral ? nearestTurn(found, asked)
                                                                : found);
    }
    return point;
}

// Nothing is escaped, so the text must not contain a double quote itself.
QByteArray quotedField(const QString &text)
{
    return '"' + text.toUtf8() + '"';
}

// What the scan is to be, before any frame.
ScanProfile plannedProfile(const JobConstraints &job)
{
    const ConstraintSet &set = job.asked.set;
    ScanProfile profile;
    profile.mode = set.scanMode;
    profile.plannedFrames = job.scanPlan().frameCount();
    profile.scans = set.scans;
    for (const CoordinateScan &scan : set.scans) {
        profile.scanned << set.constraints[scan.constraint].coordinate;
        profile.startTargets << job.targets[scan.constraint];
    }
    return profile;
}

} // namespace

Result<ScanProfile> scanProfile(const JobConstraints &job, const TrajectoryFile &log)
{
    const ConstraintSet &set = job.asked.set;
    const ScanPlan plan = job.scanPlan();
    ScanProfile profile = plannedProfile(job);
    const int frames = log.frameCount();
    // Fewer frames than planned are accepted, as a scan may still be running or have ended early.
    // More are refused, which also keeps each frame within the range targetsAt can answer for.
    if (frames > plan.frameCount())
        return QStringLiteral("xtbscan.log has %1 frames where the scan has %2")
            .arg(frames)
            .arg(plan.frameCount());
    profile.points.reserve(frames);
    std::optional<double> lowestEnergy;
    if (const std::optional<QString> problem =
            forEachFrame(log, frames, job.start.atomicNumbers,
                         [&](int frame, const QVector<Position> &positions) {
                             ScanPoint point =
                                 pointAt(set, plan.targetsAt(frame), positions, frame);
                             const double energy = log.index.frames[frame].energy;
                             // A frame without an energy keeps its point but leaves the energy
                             // unset. Letting NaN in as the first lowest value would block all
                             // later ones, since no comparison with NaN is true.
                             if (!std::isnan(energy)) {
                                 point.energy = energy;
                                 if (!lowestEnergy || energy < *lowestEnergy) {
                                     lowestEnergy = energy;
                                     // The point is not appended yet, so the current size is the
                                     // index it is about to get. The strict comparison above keeps
                                     // the earliest of equal minima.
                                     profile.lowest = profile.points.size();
                                 }
                             }
                             profile.points << point;
                             return true;
                         }))
        return *problem;
    // This needs a second pass because the lowest energy is known only after the last frame. It is
    // set whenever a point has an energy. With -13.650 and -13.657 Eh, the second gets 0 and the
    // first about 4.4 kcal/mol.
    for (ScanPoint &point : profile.points)
        if (point.energy)
            point.deltaE = (*point.energy - *lowestEnergy) * units::kcalPerMolPerHartree;
    return profile;
}

Result<ScanResults> readScanResults(const QString &folder, const QString &structureFile,
                                    const std::atomic<bool> &stop)
{
    return scanResultsOf(folder, structureFile, readScanLog(folder, stop));
}

Result<ScanResults> scanResultsOf(const QString &folder, const QString &structureFile,
                                  const TrajectoryScan &log)
{
    const Result<std::optional<JobConstraints>> read = readJobConstraints(folder, structureFile);
    if (const QString *why = errorOf(read))
        return *why;
    const std::optional<JobConstraints> &job = std::get<std::optional<JobConstraints>>(read);
    // A folder without a control input, one without constraints and one whose constraints are not
    // scanned all end here with the same line.
    if (!job || job->asked.set.scans.isEmpty())
        return QStringLiteral("input.inp asks for no scan");
    ScanResults results;
    results.problem = log.problem;
    results.log = log.frames;
    // Having no frames is not an error: the planned scan is returned with the log's problem beside
    // it, and a log that has both frames and a problem keeps both.
    if (!results.log) {
        results.profile = plannedProfile(*job);
        return results;
    }
    Result<ScanProfile> profile = scanProfile(*job, *results.log);
    if (const QString *why = errorOf(profile))
        return *why;
    results.profile = std::get<ScanProfile>(std::move(profile));
    return results;
}

QByteArray scanProfileCsv(const ScanProfile &profile)
{
    QByteArray text = "frame";
    for (const InternalCoordinate &c : profile.scanned) {
        // The names hold commas ("distance 1,2"), so the fields are quoted.
        const QString unit = c.kind() == CoordinateKind::Distance ? QStringLiteral(" (Angstrom)")
                                                                  : QStringLiteral(" (deg)");
        text += ',' + quotedField(c.name() + QStringLiteral(" asked") + unit) + ',' +
                quotedField(c.name() + QStringLiteral(" measured") + unit);
    }
    text += ",E (Eh),dE (kcal/mol)\n";
    for (const ScanPoint &point : profile.points) {
        text += QByteArray::number(point.frame + 1);
        for (int i = 0; i < point.requested.size(); ++i)
            text += ',' + csvNumber(point.requested[i]) + ',' + csvNumber(point.measured[i]);
        // A missing energy leaves its field empty but still writes the comma, so each row has as
        // many columns as the header: five for a single scan.
        text += ',' + (point.energy ? csvNumber(*point.energy) : QByteArray());
        text += ',' + (point.deltaE ? csvNumber(*point.deltaE) : QByteArray());
        text += '\n';
    }
    return text;
}
