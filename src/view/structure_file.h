// A structure file as the structure view shows it, read through the program's own
// readers: one geometry (XYZ, Turbomole coord) or the frames of a multi-frame XYZ
// (an optimization's xtbopt.log, a dynamics' xtb.trj), or why it could not be read.
// An XYZ file is read once through and its frames indexed, so a trajectory of any size
// opens (trajectory_file.h).
#pragma once

#include "frame_text.h"
#include "results/molecule.h"
#include "results/trajectory_file.h"

#include <QString>

#include <atomic>
#include <optional>

struct StructureFile
{
    std::optional<Molecule> molecule; // a single geometry
    TrajectoryFile trajectory;        // else the frames of a file of several
    FrameCounting counting;
    QString error; // one line; set when the file could not be read
};

// Gives up once `stop` is set (the window that asked has gone).
StructureFile readStructureOrTrajectory(const QString &path, const std::atomic<bool> &stop);
