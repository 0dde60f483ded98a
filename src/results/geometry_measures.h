// Distances, angles and dihedrals between a molecule's atoms, the coordinates a
// chemist picks to constrain or scan. Atoms are numbered from 1 in the order of the
// file, as xtb numbers them in its control input and its report.
//
// Dihedrals come out signed, in (-180°, 180°], as xtb prints them ("actual value:
// -179.93°"). xtb takes a dihedral target or a scan's range in degrees of any size and
// compares them on the circle: a scan from 0 to 360 passes 180 and goes on at 210,
// which a frame measures as -150. nearestTurn() gives a measured dihedral in that form.
#pragma once

#include "molecule.h"

#include <QString>
#include <QVector>

#include <optional>

enum class CoordinateKind { Distance, Angle, Dihedral };

// Two atoms for a distance, three for the angle at the middle one, four for the
// dihedral about the bond of the middle two.
struct InternalCoordinate
{
    QVector<int> atoms; // numbered from 1

    // Two to four atoms, each a number from 1, none twice.
    bool isValid() const;
    // By the number of atoms; only for a valid coordinate.
    CoordinateKind kind() const;
    // "Å" or "°".
    QString unit() const;
    // As the chemist reads it beside the control input: "distance 1,2", "angle 2,1,3",
    // "dihedral 1,2,3,4".
    QString name() const;

    friend bool operator==(const InternalCoordinate &a, const InternalCoordinate &b)
    {
        return a.atoms == b.atoms;
    }
};

// In ångström.
double distance(const Position &a, const Position &b);
// At b, in degrees in [0, 180]; 0 where a or c lies on b.
double angle(const Position &a, const Position &b, const Position &c);
// Of a-b-c-d about b-c, in degrees in (-180, 180]; 0 where three of the atoms lie on a
// line and the dihedral has no value.
double dihedral(const Position &a, const Position &b, const Position &c, const Position &d);

// The coordinate's value at these positions (Å or degrees, dihedrals signed); none when
// the coordinate is not valid or names an atom the positions do not have.
std::optional<double> measure(const QVector<Position> &positions,
                              const InternalCoordinate &coordinate);

// The same angle plus the multiple of 360° that brings it nearest to the reference:
// nearestTurn(-150, 210) is 210.
double nearestTurn(double degrees, double reference);
// How far one angle is from another on the circle, in [0, 180].
double angleApart(double a, double b);

// The value with its unit as the chemist reads it: distances in Å with three
// decimals ("1.534 Å"), angles and dihedrals in degrees with two ("-60.12°").
QString measureText(CoordinateKind kind, double value);
