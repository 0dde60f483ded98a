// A trajectory file (xtbopt.log, xtb.trj, any XYZ file of many frames) read frame by
// frame: one pass over the file in pieces notes where each frame starts
// (TrajectoryIndex), and a frame's positions are read from the file again when it is
// shown. A file of gigabytes thus costs its index, a few dozen bytes a frame, and
// never has to fit in memory; what is wrong past the frames that read is said in
// one line, as when the file was read whole.
#pragma once

#include "common/regular_file.h"
#include "trajectory_reader.h"

#include <atomic>
#include <memory>
#include <optional>

struct TrajectoryFile
{
    // Kept open: the frames are read from the file that was indexed, even after
    // something else has taken its name.
    std::shared_ptr<const RegularFile> file;
    TrajectoryIndex index;
    QVector<Position> firstFrame; // read in the pass, so the first frame shows at once
    QString firstComment;

    int frameCount() const { return index.frameCount(); }
};

struct TrajectoryScan
{
    std::optional<TrajectoryFile> frames; // when at least one frame reads
    // Why the file cannot be read, or what is wrong after its frames that read; empty
    // when it read well to its end.
    QString problem;
};

// Reads the file once through. Gives up between two pieces once `stop` is set (a
// window closing), with the frames read so far.
TrajectoryScan indexTrajectoryFile(const QString &path, const std::atomic<bool> &stop);

// The positions of frame i (from 0), read from the file; why not when the file no
// longer holds that frame as it did.
Result<QVector<Position>> readFrame(const TrajectoryFile &trajectory, int i);
