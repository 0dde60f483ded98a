// What a chemist asks xtb to hold while it optimizes a structure, as values: atoms
// fixed in place, distances, angles and dihedrals constrained, and up to two of those
// scanned. Written as xtb 6.5.1's control groups ($fix, $constrain, $scan), the shape
// its reader takes:
//
//   $fix
//      atoms: 1-4,7
//   $constrain
//      force constant=1.0
//      dihedral: 1,2,3,4,60.0
//   $scan
//      1: 0.0,360.0,13
//   $end
//
// A group ends where the next one starts; one "$end" closes the last.
#pragma once

#include "results/geometry_measures.h"
#include "settings/setting_items.h"

#include <QString>
#include <QVector>

#include <optional>

// xtb 6.5.1's force constant for $constrain when none is given, in Eh/bohr² for
// distances and Eh/rad² for angles and dihedrals: fcconstr = 0.05 in its
// src/scanparam.f90, and a constrained optimization without the line ends where one
// with "force constant=0.05" does. It holds a distance loosely: water's O-H held to
// 1.05 Å ends at 0.98 Å.
inline constexpr double xtbDefaultForceConstant = 0.05;

struct ConstrainedCoordinate
{
    InternalCoordinate coordinate;
    // Å or degrees; none: the value in the structure xtb starts from ("auto").
    std::optional<double> target;

    friend bool operator==(const ConstrainedCoordinate &a, const ConstrainedCoordinate &b)
    {
        return a.coordinate == b.coordinate && a.target == b.target;
    }
};

// One constrained coordinate taken from a value to another in equal steps; each step
// is an optimization and a frame of xtbscan.log.
struct CoordinateScan
{
    int constraint = 0; // index into ConstraintSet::constraints, from 0
    double from = 0;    // Å or degrees
    double to = 0;
    int steps = 0; // frames, both ends included

    // The value asked for at step i, from 0: from + (to - from) · i / (steps - 1), as
    // xtb computes it.
    double valueAt(int i) const;

    friend bool operator==(const CoordinateScan &a, const CoordinateScan &b)
    {
        return a.constraint == b.constraint && a.from == b.from && a.to == b.to &&
               a.steps == b.steps;
    }
};

// How xtb goes through two scans (mode=… in $scan):
//   Sequential: the first scan's steps with the second coordinate at its target, then
//               the second's with the first held at its last value: steps₁ + steps₂
//               frames, two lines through the plane rather than a grid of it.
//   Concerted:  both coordinates move together, step for step: the same number of
//               steps on both, and as many frames.
enum class ScanMode { Sequential, Concerted };

struct ConstraintSet
{
    QVector<int> fixedAtoms; // numbered from 1, in the order picked
    QVector<ConstrainedCoordinate> constraints;
    std::optional<double> forceConstant; // none: xtb's default
    QVector<CoordinateScan> scans;       // at most two
    ScanMode scanMode = ScanMode::Sequential;

    bool isEmpty() const { return fixedAtoms.isEmpty() && constraints.isEmpty(); }

    friend bool operator==(const ConstraintSet &a, const ConstraintSet &b)
    {
        return a.fixedAtoms == b.fixedAtoms && a.constraints == b.constraints &&
               a.forceConstant == b.forceConstant && a.scans == b.scans && a.scanMode == b.scanMode;
    }
};

// Atom numbers in xtb's list form, ascending, each once, runs of three or more folded:
// {7, 1, 2, 3, 4} gives "1-4,7", {5, 6} gives "5,6".
QString foldedAtomList(QVector<int> atoms);

// A number as the control input writes it: the shortest digits that read back as the
// same value, with at least one decimal ("60.0", "1.05", "-0.5").
QString controlNumber(double value);

// The line that says why xtb cannot be given the set for a structure of `atomCount`
// atoms; none when it can. Atoms must be in the structure, each coordinate valid, a
// distance target above 0 and an angle's in [0, 180], the force constant above 0; a
// scan needs a constraint to scan, at least two steps (xtb stops on a floating-point
// error with one), a coordinate of its own and, concerted, as many steps as the other.
std::optional<QString> constraintSetProblem(const ConstraintSet &set, int atomCount);

// The set's control groups, each line ending with a line feed; empty for an empty set.
// Only for a set without a problem.
QString controlBlocks(const ConstraintSet &set);

// Constraints and scans act only in an optimization: the line that says so for any
// other task; none for "Geometrical optimization" and "Optimization + Frequencies".
// A dynamics is no place for them either: xtb leaves $fix out of a dynamics, and one
// started away from its targets broke off as unstable.
std::optional<QString> taskProblem(Task task);
