// The atoms of a structure as a table of element and coordinates, and of their
// partial charges where a job computed them: what the structure view lists when it
// cannot draw. A model, so that a table of many thousands of atoms costs only the
// rows on screen.
#pragma once

#include "results/molecule.h"

#include <QAbstractTableModel>
#include <QVector>

class AtomTableModel final : public QAbstractTableModel
{
  public:
    // Rows are numbered by the vertical header, from 1 as in the file.
    enum Column { Element, X, Y, Z, Charge };

    using QAbstractTableModel::QAbstractTableModel;

    // Drops the charges.
    void setAtoms(const QVector<int> &numbers, const QVector<Position> &places);
    // One per atom adds the column "Charge (e)"; an empty list takes it away.
    void setCharges(const QVector<double> &perAtom);
    // New places for the same atoms (another frame): only the coordinates change.
    void setPositions(const QVector<Position> &places);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QVector<int> atomicNumbers;
    QVector<Position> positions;
    QVector<double> charges; // empty, or one per atom
};
