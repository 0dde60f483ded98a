#include "job_geometry.h"

#include "common/paths.h"
#include "plot_points.h"

#include <algorithm>
#include <cmath>

namespace {

// xtb writes a frame to xtbopt.log at each cycle's geometry, with that cycle's
// energy and gradient norm on its comment line: frame i is the report's cycle i + 1
// (in real runs: 4 frames and 4 cycles of the same energies for ethanol, 19 and 19
// for a distorted nonane).
QVector<double> cyclePlaces(const ReportValues &report, int frames)
{
    QVector<double> places;
    if (plotKind(report) != PlotKind::Optimization)
        return places;
    for (int i = 0; i < std::min(frames, int(report.cycles.size())); ++i)
        places << report.cycles[i].cycle;
    return places;
}

// xtb writes the first frame of xtb.trj at the start of the dynamics (its energy is
// step 0's Etot less Ekin) and then one every dump step: frame i is at i dump steps.
QVector<double> timePlaces(const ReportValues &report, int frames)
{
    QVector<double> places;
    if (plotKind(report) != PlotKind::Dynamics || !report.md.dumpStep)
        return places;
    for (int i = 0; i < frames; ++i)
        places << i * *report.md.dumpStep / 1000.0;
    return places;
}

} // namespace

JobGeometry jobGeometry(const QString &folder, const JobFolderResults &read,
                        const TrajectoryScan &scanLog)
{
    const ReportValues &report = read.report;
    struct Candidate
    {
        JobGeometry::Kind kind;
        bool ranThisKind;
        const char *file;
        bool there;
    };
    // readScanLog() names the file before the reason, as the folder's problems do.
    const QString scanLogPrefix = QStringLiteral("xtbscan.log: ");
    const QString scanProblem = scanLog.problem.startsWith(scanLogPrefix)
                                    ? scanLog.problem.mid(scanLogPrefix.size())
                                    : scanLog.problem;
    // A frequency job after an optimization (--ohess) shows its modes, a dynamics
    // after one (--omd) its frames: what the run did last, and what its chart shows. A
    // relaxed scan optimizes before its first step, and its xtbopt.log holds no more
    // than the last step's optimization: its steps are its frames.
    const Candidate candidates[] = {
        {JobGeometry::Kind::NormalModes, report.hasFrequencies(), "g98.out",
         read.normalModes.has_value()},
        {JobGeometry::Kind::Dynamics, report.hasDynamics(), "xtb.trj", read.dynamics.has_value()},
        {JobGeometry::Kind::ScanFrames, report.scanStep.has_value(), "xtbscan.log",
         scanLog.frames.has_value()},
        {JobGeometry::Kind::OptimizationPath, report.hasOptimization(), "xtbopt.log",
         read.optimizationPath.has_value()},
    };
    JobGeometry unreadable;
    for (const Candidate &candidate : candidates) {
        if (!candidate.ranThisKind)
            continue;
        const QString name = QLatin1String(candidate.file);
        const QString path = paths::join(folder, name);
        const QString problem =
            candidate.kind == JobGeometry::Kind::ScanFrames ? scanProblem : read.problemWith(name);
        if (!candidate.there) {
            if (!problem.isEmpty() && unreadable.kind == JobGeometry::Kind::None) {
                unreadable.kind = candidate.kind;
                unreadable.file = path;
                unreadable.problem = QStringLiteral("Could not read %1: %2").arg(path, problem);
            }
            continue;
        }
        JobGeometry geometry;
        geometry.kind = candidate.kind;
        geometry.file = path;
        if (!problem.isEmpty())
            geometry.problem = QStringLiteral("Could not read all of %1: %2").arg(path, problem);
        switch (candidate.kind) {
        case JobGeometry::Kind::NormalModes:
            geometry.modes = *read.normalModes;
            break;
        case JobGeometry::Kind::Dynamics:
            geometry.frames = *read.dynamics;
            if (report.md.dumpStep)
                geometry.counting = {FrameCounting::Kind::DynamicsTime, *report.md.dumpStep};
            geometry.chartX = timePlaces(report, geometry.frames.frameCount());
            break;
        case JobGeometry::Kind::ScanFrames:
            // The energy chart draws the optimization before the scan: no frame has a
            // place there.
            geometry.frames = *scanLog.frames;
            geometry.counting.kind = FrameCounting::Kind::ScanSteps;
            break;
        case JobGeometry::Kind::OptimizationPath:
            geometry.frames = *read.optimizationPath;
            geometry.counting.kind = FrameCounting::Kind::OptimizationCycles;
            geometry.finalGeometry = read.optimizedStructure;
            if (const QString finalProblem = read.problemWith(QStringLiteral("xtbopt.xyz"));
                geometry.problem.isEmpty() && !finalProblem.isEmpty())
                geometry.problem =
                    QStringLiteral("Could not read %1: %2")
                        .arg(paths::join(folder, QStringLiteral("xtbopt.xyz")), finalProblem);
            geometry.chartX = cyclePlaces(report, geometry.frames.frameCount());
            break;
        case JobGeometry::Kind::None:
            break;
        }
        return geometry;
    }
    return unreadable;
}

int frameNearest(const QVector<double> &chartX, double x)
{
    if (chartX.isEmpty())
        return -1;
    const auto after = std::lower_bound(chartX.begin(), chartX.end(), x);
    if (after == chartX.begin())
        return 0;
    if (after == chartX.end())
        return chartX.size() - 1;
    const int i = int(after - chartX.begin());
    return x - chartX[i - 1] <= chartX[i] - x ? i - 1 : i;
}
