/*
 * Keeps an ordered pick of atoms and turns it into the line under the view. click() changes the
 * pick, coordinate() turns its indices from 0 into numbers from 1, and pickLine() labels the atoms
 * and has measure() work out the value for that coordinate.
 */
#include "atom_pick.h"

#include "results/element_table.h"

#include <QStringList>

void AtomPick::click(int atom)
{
    if (atom < 0) {
        picked.clear();
        return;
    }
    // removeOne() tells whether the atom was there, so a picked atom ends here and none can be in
    // the pick twice.
    if (picked.removeOne(atom))
        return;
    if (picked.size() == largestPick)
        picked.clear();
    picked << atom;
}

InternalCoordinate AtomPick::coordinate() const
{
    InternalCoordinate numbered;
    for (const int atom : picked)
        numbered.atoms << atom + 1;
    return numbered;
}

QString pickedAtomLabel(const QVector<int> &atomicNumbers, int atom)
{
    // An index outside the list gets no element symbol, only its number.
    const QString symbol =
        atom >= 0 && atom < atomicNumbers.size() ? elementSymbol(atomicNumbers[atom]) : QString();
    return symbol + QString::number(atom + 1);
}

QString pickLine(const AtomPick &pick, const QVector<int> &atomicNumbers,
                 const QVector<Position> &positions)
{
    if (pick.atoms().isEmpty())
        return QStringLiteral("Click atoms to pick them: two for a distance, three for an "
                              "angle, four for a dihedral; Esc lets them go.");
    QStringList labels;
    for (const int atom : pick.atoms())
        labels << pickedAtomLabel(atomicNumbers, atom);
    QString picked = labels.join(QLatin1Char(' '));
    if (pick.atoms().size() == 1)
        return picked + QStringLiteral(" · pick one more atom for a distance");
    const InternalCoordinate coordinate = pick.coordinate();
    const std::optional<double> value = measure(positions, coordinate);
    if (!value)
        return picked;
    return QStringLiteral("%1 · %2: %3")
        .arg(picked, coordinate.name(), measureText(coordinate.kind(), *value));
}
