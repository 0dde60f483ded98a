// Chemical elements by symbol and atomic number, and the Hill formula of a set of
// atoms: what the structure readers and the molecule view need to name atoms.
#pragma once

#include <QString>
#include <QVector>

#include <string_view>

// The heaviest element the table knows (oganesson).
inline constexpr int heaviestElement = 118;

// The atomic number of an element symbol in any letter case ("C", "cl", "CL", "Cl";
// Turbomole files write them in lower case). 0 when it names no element.
int atomicNumber(std::string_view symbol);

// The symbol of an atomic number as chemists write it ("Cl"); "X" for 0 and for
// numbers the table does not know.
QString elementSymbol(int atomicNumber);

// The Hill formula: with carbon, C first, then H, then the other elements in
// alphabetical order of their symbols; without carbon, all in alphabetical order.
// A count of one is not written: "C2H6O", "H2O", "ClNa". Atoms of number 0 count
// as "X". Empty for no atoms.
QString hillFormula(const QVector<int> &atomicNumbers);
