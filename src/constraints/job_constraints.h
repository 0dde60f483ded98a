// What a job folder says of the constraints its job ran with: the control input xtb
// read (input.inp) and the structure it started from (the copy of the chemist's file
// beside it), with every target as xtb took it; and the frames of its scan
// (xtbscan.log). The files are someone else's: only regular files are read, each up to
// a size, and a scan's frames one at a time.
#pragma once

#include "common/result.h"
#include "constraint_input.h"
#include "results/trajectory_file.h"
#include "scan_plan.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <optional>

struct JobConstraints
{
    ControlConstraints asked;
    Molecule start;          // the structure xtb was given
    QVector<double> targets; // of asked.set.constraints: startTargets()

    // The atoms "atoms:" and "elements:" fix, ascending, each once.
    QVector<int> fixedAtoms() const;
    ScanPlan scanPlan() const { return ScanPlan(asked.set, targets); }
};

// Nothing when the folder has no input.inp or it asks for no constraint; the line that
// says why they cannot be told otherwise, naming the file ("input.inp: line 4: …",
// "butane.xyz: not a regular file", "input.inp: distance 1,20: the structure has 14
// atoms").
Result<std::optional<JobConstraints>> readJobConstraints(const QString &folder,
                                                         const QString &structureFile);

// <folder>/xtbopt.xyz, the geometry an optimization ended at; nothing when it is not
// there, the line that says why it cannot be read otherwise.
Result<std::optional<Molecule>> readOptimizedStructure(const QString &folder);

// A scan's log larger than this is not read: 1,000 frames of 1,000 atoms are 70 MB.
inline constexpr qint64 largestScanLog = qint64(256) << 20;

// <folder>/xtbscan.log indexed, one frame per step of the scan, each with the energy
// of its comment line (" energy: -13.657244797578 xtb: 6.5.1 (unknown)", xtb's energy
// without the constraints' bias). While xtb writes the log its last frame may be cut
// off: the complete frames are there, and the problem names the cut. Problems begin
// with the file's name ("xtbscan.log: the text ends inside frame 4, …").
TrajectoryScan readScanLog(const QString &folder, const std::atomic<bool> &stop);

// Hands the positions of frames 0 to count - 1 to `take` in order, until take returns
// false; the line that says why when a frame cannot be read or the frames have other
// atoms than the structure.
std::optional<QString>
forEachFrame(const TrajectoryFile &log, int count, const QVector<int> &atomicNumbers,
             const std::function<bool(int frame, const QVector<Position> &positions)> &take);
