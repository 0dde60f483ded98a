// What a job's geometry window shows, taken from what its folder gave
// (job_folder_results.h): the report says what kind of run the job was, and the side
// file of that kind gives the geometries — the optimization path of xtbopt.log with
// xtbopt.xyz as its end, the frames of a relaxed scan's xtbscan.log, the frames of a
// dynamics' xtb.trj, or the normal modes of g98.out. A side file an earlier run of
// another kind left in a reused folder is not shown for this job. Also where each frame
// sits on the job's energy chart, so that the chart and the frames can point at each
// other.
#pragma once

#include "results/job_folder_results.h"
#include "view/frame_text.h"

#include <QString>
#include <QVector>

#include <optional>

struct JobGeometry
{
    enum class Kind { None, OptimizationPath, ScanFrames, Dynamics, NormalModes };
    Kind kind = Kind::None;
    QString file; // the side file it comes from, full path

    TrajectoryFile frames; // OptimizationPath, ScanFrames and Dynamics: read as shown
    FrameCounting counting;
    std::optional<Molecule> finalGeometry; // xtbopt.xyz beside an optimization path
    VibrationalModes modes;                // NormalModes

    // Where frame i sits on the x axis of the job's energy chart (the cycle, or the
    // time in ps); shorter than frames, or empty, where the chart has no place for
    // a frame (it draws another kind of run).
    QVector<double> chartX;

    // One line: why the file cannot be shown (nothing else is then set), or what is
    // wrong with the part that is (its last frame was cut off).
    QString problem;

    bool hasFrames() const { return frames.frameCount() > 0; }
    bool hasModes() const { return !modes.modes.isEmpty(); }
};

// `folder` is where `read` was read from, report and side files; `scanLog` its
// xtbscan.log as readScanLog() gave it, or nothing read for a job that scanned nothing.
JobGeometry jobGeometry(const QString &folder, const JobFolderResults &read,
                        const TrajectoryScan &scanLog);

// The frame whose chart place is nearest x; -1 when no frame has a place.
int frameNearest(const QVector<double> &chartX, double x);
