// The entries of the constraints panel as a table the chemist edits in place: the fixed
// atoms on the first row, then one row per constrained coordinate with its target and,
// when it is scanned, the scan's range and steps. Every change goes through here, by
// the panel's buttons or by editing a cell, and ends in constraintsChanged(); a cell
// whose new text does not read says why in editRefused() and keeps its value.
#pragma once

#include "constraint_set.h"

#include <QAbstractTableModel>

#include <optional>

// A number the chemist typed, its unit allowed after it ("60", "60.0°", "1.2 Å"); none
// for text that is no number.
std::optional<double> typedNumber(QString text);

class ConstraintTableModel final : public QAbstractTableModel
{
    Q_OBJECT

  public:
    enum Column { Entry, Atoms, Target, ScanFrom, ScanTo, ScanSteps, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    const ConstraintSet &constraints() const { return set; }
    void setConstraints(const ConstraintSet &constraints);

    // Adds the atoms (numbered from 1) to the fixed ones, each once.
    void fixAtoms(const QVector<int> &atoms);
    // Adds the constraint, or gives the coordinate already constrained (its atoms in
    // the same or the reverse order) the new target; the row it is on.
    int constrain(const ConstrainedCoordinate &constrained);
    // The row's index into the constraints, from 0; -1 for the fixed atoms' row.
    int constraintOn(int row) const;
    // Scans the coordinate on the row, in place of its earlier scan; the line that says
    // why not: a row that is no coordinate, or a third coordinate to scan.
    std::optional<QString> scan(int row, double from, double to, int steps);
    void dropScan(int row);
    // Takes the row away: the fixed atoms, or the coordinate with its scan.
    void removeEntry(int row);
    void setForceConstant(std::optional<double> forceConstant);
    void setScanMode(ScanMode mode);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

  signals:
    void constraintsChanged();
    void editRefused(const QString &line);

  private:
    bool hasFixedRow() const { return !set.fixedAtoms.isEmpty(); }
    // The scan of constraint k, if it has one: an index into set.scans.
    int scanOf(int constraint) const;
    void change(const ConstraintSet &changed);
    std::optional<QString> edit(int row, int column, const QString &text);

    ConstraintSet set;
};
