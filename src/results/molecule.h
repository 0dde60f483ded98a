// Atoms and their places as xtb's files give them: a structure a chemist loads, the
// frames of an optimization or a dynamics, and the normal modes of a frequency job.
// Plain values, shared by the readers and by whatever draws or lists them.
#pragma once

#include <QString>
#include <QVector>

#include <optional>

// A point in space, in ångström.
struct Position
{
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const Position &a, const Position &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

struct Molecule
{
    QVector<int> atomicNumbers; // one per atom; 0 for a symbol that names no element
    QVector<Position> positions;
    QString comment; // an XYZ file's comment line; empty for other formats
};

struct TrajectoryFrame
{
    QVector<Position> positions;
    std::optional<double> energy;       // Eh, from the frame's comment line
    std::optional<double> gradientNorm; // Eh/bohr, from the frame's comment line
};

// The frames of xtbopt.log (one per optimization cycle) or xtb.trj (one per dump
// step of a dynamics); every frame has the same atoms.
struct Trajectory
{
    QVector<int> atomicNumbers;
    QVector<TrajectoryFrame> frames;
};

struct NormalMode
{
    double wavenumber = 0;             // cm⁻¹; an imaginary mode is negative
    std::optional<double> irIntensity; // km/mol, where the file gives it
    QVector<Position> displacements;   // one per atom, as the file gives them
};
