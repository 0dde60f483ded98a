// Reading a structure file for the molecule view: XYZ (the first frame of one or
// many) and Turbomole coord ($coord in bohr, or in ångström with "$coord angs"), as
// xtb writes them (xtbopt.xyz, scoord.1, …) and as chemists give them to xtb.
// Positions come out in ångström.
#pragma once

#include "common/result.h"
#include "molecule.h"

#include <QByteArray>
#include <QString>

// One bohr in ångström (CODATA 2018, the value xtb converts with).
inline constexpr double bohrInAngstrom = 0.529177210903;

// The first frame of XYZ text, with its comment line; the frames after it must
// read as well.
Result<Molecule> readXyz(const QByteArray &bytes);

// The $coord group of Turbomole text: "x y z element" rows up to the next "$" line
// or the end (xtb needs no $end); other groups are passed over. Element symbols in
// any letter case; what follows the symbol on a row (a frozen-atom "f") is passed
// over. Fractional coordinates ("$coord frac") are refused, as xtb refuses them
// for a molecule.
Result<Molecule> readTurbomoleCoord(const QByteArray &bytes);

// Either of the two, told apart by the text itself rather than the file name (a file
// named "coord" may hold XYZ): Turbomole when the first line that is not blank
// starts with "$".
Result<Molecule> readStructure(const QByteArray &bytes);
