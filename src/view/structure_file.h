// A structure file as the structure view shows it, read through the program's own
// readers: one geometry (XYZ, Turbomole coord) or the frames of a multi-frame XYZ
// (an optimization's xtbopt.log, a dynamics' xtb.trj), or why it could not be read.
#pragma once

#include "frame_text.h"
#include "results/molecule.h"

#include <QString>

struct StructureFile
{
    Trajectory trajectory; // a single geometry is one frame
    FrameCounting counting;
    QString error; // one line; set when the file could not be read
};

StructureFile readStructureOrTrajectory(const QString &path);
