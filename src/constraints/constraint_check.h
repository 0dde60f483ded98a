// Whether xtb kept what a job's $fix and $constrain groups asked for: xtb has let
// constraints go without a word in some versions, optimizers and atom orders, and a
// weak force constant lets a coordinate settle off its target. After the job, its final
// geometry (xtbopt.xyz, or every frame of a scan) is measured against its blocks:
//   - a fixed atom more than 0.01 Å from where the structure had it;
//   - a distance more than 0.05 Å off its target;
//   - an angle or a dihedral more than 2° off (dihedrals on the circle: 359° is 1° from
//     0°).
// In a scan each frame is measured against what xtb asked of that frame: the scanned
// coordinates at that step's values, the others at their targets (scan_plan.h).
#pragma once

#include "job_constraints.h"

#include <QString>

inline constexpr double fixedAtomTolerance = 0.01; // Å
inline constexpr double distanceTolerance = 0.05;  // Å
inline constexpr double angleTolerance = 2.0;      // degrees, angles and dihedrals

// What was missed over the geometries measured so far, one geometry at a time.
class KeptCheck
{
  public:
    explicit KeptCheck(const JobConstraints &job);

    // One geometry: the final one, or frame `frame` (from 0) of a scan, measured against
    // the constraints' targets at that frame.
    void take(const QVector<Position> &positions, const QVector<double> &targets, int frame);
    // Whether every geometry taken kept everything.
    bool allKept() const;
    // "constraints not kept: …", naming each coordinate missed with its target and the
    // value found where it was furthest off (the fixed atoms that moved together, with
    // the one that moved furthest), and, over several frames, in how many of them; at
    // most three, then how many more:
    //   "constraints not kept: distance 1,2: target 1.200 Å, found 1.008 Å"
    //   "constraints not kept: fixed atoms 1-3: atom 2 moved 0.120 Å; angle 2,1,3: …"
    //   "constraints not kept: dihedral 1,2,3,4 in 2 of 13 frames, worst frame 9: target
    //    240.00°, found 236.51°"
    // `frames`: how many geometries were taken, 1 for the final one alone.
    QString missedLine(int frames) const;

  private:
    struct Measured
    {
        int missedIn = 0;   // geometries
        int worstFrame = 0; // from 0
        double worstOff = 0;
        double target = 0;
        double found = 0;
        int atom = 0; // for the fixed atoms: the one furthest from its place
    };

    QVector<InternalCoordinate> coordinates;
    QVector<int> fixed;
    QVector<Position> fixedAt;
    QVector<Measured> constraints; // per coordinate
    Measured fixedAtoms;           // the atoms that moved, together
    QVector<int> movedAtoms;       // which of them moved
};

struct ConstraintCheck
{
    enum Kind {
        Nothing,    // no constraint asked for, or no geometry to measure
        Kept,       // everything asked for was kept
        NotKept,    // line: "constraints not kept: …"
        NotChecked, // line: "constraints could not be checked: …", the reason
    };

    Kind kind = Nothing;
    QString line;
};

// The check of a job that has ended well in this folder, whose structure file (copied
// beside its input.inp) has this name: against the frames of xtbscan.log when the
// input scans, else against xtbopt.xyz; nothing where the job wrote neither (a single
// point, frequencies). Reads files of the folder (job_constraints.h): off the GUI thread.
ConstraintCheck checkConstraintsKept(const QString &folder, const QString &structureFile);
