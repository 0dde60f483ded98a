/*
 * Serves atoms as rows of element, coordinates and charge out of three parallel vectors.
 * setAtoms() comes first, since the other two setters check their lists against its count. The
 * charge column exists only while charges are held, so a change of charges resets the model,
 * whereas new positions announce changed cells and leave the view's selection alone.
 */
#include "atom_table_model.h"

#include "results/element_table.h"

void AtomTableModel::setAtoms(const QVector<int> &numbers, const QVector<Position> &places)
{
    beginResetModel();
    atomicNumbers = numbers;
    positions = places;
    // data() indexes both vectors by the same row, so a short list is filled up with default
    // positions and a long one cut.
    positions.resize(atomicNumbers.size());
    charges.clear();
    endResetModel();
}

void AtomTableModel::setCharges(const QVector<double> &perAtom)
{
    // A list of the wrong length counts as no charges and takes the column away.
    const QVector<double> shown =
        perAtom.size() == atomicNumbers.size() ? perAtom : QVector<double>();
    if (shown == charges)
        return;
    beginResetModel();
    charges = shown;
    endResetModel();
}

void AtomTableModel::setPositions(const QVector<Position> &places)
{
    // With no atoms the last row would be -1, and dataChanged would go out with invalid indices.
    if (places.size() != atomicNumbers.size() || atomicNumbers.isEmpty())
        return;
    positions = places;
    emit dataChanged(index(0, X), index(rowCount() - 1, Z), {Qt::DisplayRole});
}

int AtomTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : atomicNumbers.size();
}

int AtomTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Charge is 4, which is also the number of columns before it: 4 without charges, 5 with them.
    return charges.isEmpty() ? Charge : Charge + 1;
}

QVariant AtomTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= atomicNumbers.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == Element ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                         : int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const Position &p = positions[index.row()];
    switch (index.column()) {
    case Element:
        return elementSymbol(atomicNumbers[index.row()]);
    case X:
        return QString::number(p.x, 'f', 6);
    case Y:
        return QString::number(p.y, 'f', 6);
    case Z:
        return QString::number(p.z, 'f', 6);
    case Charge:
        return charges.isEmpty() ? QVariant() : QString::number(charges[index.row()], 'f', 3);
    }
    return QVariant();
}

QVariant AtomTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Element:
        return QStringLiteral("Element");
    case X:
        return QStringLiteral("x (Å)");
    case Y:
        return QStringLiteral("y (Å)");
    case Z:
        return QStringLiteral("z (Å)");
    case Charge:
        return QStringLiteral("Charge (e)");
    }
    return QVariant();
}
