// The atoms a chemist has picked on a structure by clicking them, in the order
// clicked: up to four, for the distance, angle or dihedral they make. The drawing and
// the table of atoms pick alike:
//   - a click on an atom not picked adds it; a fifth starts a new pick with that atom;
//   - a click on a picked atom takes it out, the others keeping their order;
//   - a click beside the atoms, or Esc, lets them all go.
#pragma once

#include "results/geometry_measures.h"

#include <QString>
#include <QVector>

class AtomPick
{
  public:
    static constexpr int largestPick = 4;

    // The atom clicked, an index into the atoms shown; -1 for a click beside them.
    void click(int atom);
    void clear() { picked.clear(); }

    // Indices into the atoms shown, in the order picked.
    const QVector<int> &atoms() const { return picked; }
    // The picked atoms as xtb numbers them, from 1 in the order of the file.
    InternalCoordinate coordinate() const;

    friend bool operator==(const AtomPick &a, const AtomPick &b) { return a.picked == b.picked; }
    friend bool operator!=(const AtomPick &a, const AtomPick &b) { return !(a == b); }

  private:
    QVector<int> picked;
};

// The atom's label on the drawing: its element and its number from 1, "C3".
QString pickedAtomLabel(const QVector<int> &atomicNumbers, int atom);

// The line under the view: the atoms picked and what they measure at these positions,
// "C1 C2 C3 C4 · dihedral 1,2,3,4: 60.00°"; with one atom what more to pick; with none
// how to pick.
QString pickLine(const AtomPick &pick, const QVector<int> &atomicNumbers,
                 const QVector<Position> &positions);
