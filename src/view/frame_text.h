// The line under a trajectory's slider that says which frame is shown: the cycle of
// an optimization, the time of a dynamics, or the plain frame number, with the
// frame's energy and gradient norm where its file gives them.
#pragma once

#include "results/molecule.h"

#include <QString>

// How the frames of a trajectory are counted.
struct FrameCounting
{
    enum class Kind {
        Frames,             // a multi-frame XYZ file of unknown origin
        OptimizationCycles, // xtbopt.log: frame k is cycle k
        DynamicsTime,       // xtb.trj: frame i (from 0) is at i times the dump step
        ScanSteps,          // xtbscan.log: frame k is the end of the relaxed scan's step k
    };
    Kind kind = Kind::Frames;
    double dumpStepFs = 0; // DynamicsTime only: time between two frames, in fs
};

// "Cycle 3 of 12 · E = -11.391833 Eh · gradient norm 0.004986 Eh/bohr",
// "t = 0.35 ps (frame 8 of 40) · Epot = -11.327020 Eh", "Step 7 of 13 · E = -13.665127 Eh",
// "Frame 2 of 5".
// index counts from 0.
QString frameText(const TrajectoryFrame &frame, int index, int count,
                  const FrameCounting &counting);
