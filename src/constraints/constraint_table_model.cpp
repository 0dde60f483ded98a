/*
 * Holds one ConstraintSet and shows and edits it as table rows. An edit copies the set, alters the
 * copy and hands it to change(), which swaps it in, tells the views and emits
 * constraintsChanged(), so no listener sees a half-altered set. The fixed atoms have a row just
 * while there are some, so rows and constraint indices differ by one or by none, and
 * constraintOn() converts between them. Scans name their constraints by index, which removeEntry()
 * has to keep right. Numbers are stored as typed, without a check that xtb can take them.
 */
#include "constraint_table_model.h"

#include "constraint_input.h"

#include <QStringList>

#include <algorithm>

namespace {

// The atoms of a coordinate the other way round: the same distance, angle or dihedral.
bool sameCoordinate(const InternalCoordinate &a, const InternalCoordinate &b)
{
    // Just the full reversal counts: 1,2,3 matches 3,2,1 but not 2,1,3, an angle at another atom.
    // Lists of different lengths are unequal, so a distance cannot match an angle.
    QVector<int> reversed = b.atoms;
    std::reverse(reversed.begin(), reversed.end());
    return a.atoms == b.atoms || a.atoms == reversed;
}

// "1.2 Å", "60.0°".
QString withUnit(double value, const InternalCoordinate &coordinate)
{
    return controlNumber(value) +
           (coordinate.kind() == CoordinateKind::Distance ? QStringLiteral(" ") : QString()) +
           coordinate.unit();
}

QString notANumber(const QString &text)
{
    return QStringLiteral("\"%1\" is not a number").arg(text.trimmed());
}

} // namespace

std::optional<double> typedNumber(QString text)
{
    text = text.trimmed();
    // One unit sign at most is taken off, whichever the coordinate's kind: "1.2 Å" leaves "1.2 ",
    // which is trimmed again below.
    if (text.endsWith(QChar(0x00B0)) || text.endsWith(QChar(0x00C5)))
        text.chop(1);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

void ConstraintTableModel::setConstraints(const ConstraintSet &constraints)
{
    change(constraints);
}

// The same rows only change their cells, which keeps the view's selection on them.
void ConstraintTableModel::change(const ConstraintSet &changed)
{
    // An edit that leaves the set equal ends here: no view is told and constraintsChanged() is not
    // emitted.
    if (changed == set)
        return;
    // rowCount() counts from the present set, so it is read before the set is replaced.
    const int rows = rowCount();
    if (changed.constraints.size() + (changed.fixedAtoms.isEmpty() ? 0 : 1) == rows) {
        set = changed;
        // Without rows there is no cell to name. A force constant or scan mode set on an empty
        // table still reaches constraintsChanged() below.
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, ColumnCount - 1));
    } else {
        // A different number of rows resets the model: views drop their selection, and a caller
        // that wants a row selected has to select it afterwards.
        beginResetModel();
        set = changed;
        endResetModel();
    }
    emit constraintsChanged();
}

void ConstraintTableModel::fixAtoms(const QVector<int> &atoms)
{
    ConstraintSet changed = set;
    // Looked up in the growing copy, so an atom that comes twice in the argument is also added
    // once.
    for (const int atom : atoms)
        if (!changed.fixedAtoms.contains(atom))
            changed.fixedAtoms << atom;
    change(changed);
}

int ConstraintTableModel::constrain(const ConstrainedCoordinate &constrained)
{
    ConstraintSet changed = set;
    int index = 0;
    while (index < changed.constraints.size() &&
           !sameCoordinate(changed.constraints[index].coordinate, constrained.coordinate))
        ++index;
    // Not found leaves index at the old size, which is where the new entry lands. A found entry
    // keeps its index and the order of its atoms, so its scan stays with it.
    if (index == changed.constraints.size())
        changed.constraints << constrained;
    else
        changed.constraints[index].target = constrained.target;
    change(changed);
    return index + (hasFixedRow() ? 1 : 0);
}

int ConstraintTableModel::constraintOn(int row) const
{
    // With fixed atoms, row 0 gives -1 and row 1 gives 0; without them row 0 gives 0. Row -1, a
    // caller's "nothing selected", gives -1 either way.
    const int index = row - (hasFixedRow() ? 1 : 0);
    return index >= 0 && index < set.constraints.size() ? index : -1;
}

int ConstraintTableModel::scanOf(int constraint) const
{
    for (int i = 0; i < set.scans.size(); ++i)
        if (set.scans[i].constraint == constraint)
            return i;
    return -1;
}

std::optional<QString> ConstraintTableModel::scan(int row, double from, double to, int steps)
{
    const int constraint = constraintOn(row);
    if (constraint < 0)
        return QStringLiteral("pick a distance, angle or dihedral of the list to scan");
    ConstraintSet changed = set;
    // Range and steps are stored unchecked; constraintSetProblem() is what judges them.
    const CoordinateScan scan{constraint, from, to, steps};
    const int earlier = scanOf(constraint);
    if (earlier >= 0) {
        // Replaced in its place, so the first scan stays the first, which matters when they run in
        // sequence. The limit of two concerns new scans alone.
        changed.scans[earlier] = scan;
    } else {
        if (changed.scans.size() == 2)
            return QStringLiteral("xtb scans two coordinates at most: take the scan off one of "
                                  "them first");
        changed.scans << scan;
    }
    change(changed);
    return std::nullopt;
}

void ConstraintTableModel::dropScan(int row)
{
    // A row without a constraint gives -1, which no scan made by scan() holds, so nothing is
    // dropped.
    const int scan = scanOf(constraintOn(row));
    if (scan < 0)
        return;
    ConstraintSet changed = set;
    changed.scans.remove(scan);
    change(changed);
}

void ConstraintTableModel::removeEntry(int row)
{
    ConstraintSet changed = set;
    if (hasFixedRow() && row == 0) {
        changed.fixedAtoms.clear();
        change(changed);
        return;
    }
    const int constraint = constraintOn(row);
    if (constraint < 0)
        return;
    changed.constraints.remove(constraint);
    // The scans name their constraints by number: those after it move up by one.
    changed.scans.clear();
    // Read from the old set while the copy's list is rebuilt: with scans on constraints 1 and 2,
    // removing constraint 1 leaves one scan, now on 1. qAsConst keeps the loop from detaching the
    // shared vector.
    for (CoordinateScan scan : qAsConst(set.scans)) {
        if (scan.constraint == constraint)
            continue;
        if (scan.constraint > constraint)
            --scan.constraint;
        changed.scans << scan;
    }
    change(changed);
}

void ConstraintTableModel::setForceConstant(std::optional<double> forceConstant)
{
    ConstraintSet changed = set;
    changed.forceConstant = forceConstant;
    change(changed);
}

void ConstraintTableModel::setScanMode(ScanMode mode)
{
    ConstraintSet changed = set;
    changed.scanMode = mode;
    change(changed);
}

int ConstraintTableModel::rowCount(const QModelIndex &parent) const
{
    // Entries have no children: a table model answers 0 for any valid parent.
    return parent.isValid() ? 0 : set.constraints.size() + (hasFixedRow() ? 1 : 0);
}

int ConstraintTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ConstraintTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const bool editing = role == Qt::EditRole;
    if (hasFixedRow() && index.row() == 0) {
        if (index.column() == Entry)
            return QStringLiteral("fixed atoms");
        if (index.column() == Atoms)
            return foldedAtomList(set.fixedAtoms);
        return QVariant();
    }
    const int constraint = constraintOn(index.row());
    if (constraint < 0)
        return QVariant();
    const ConstrainedCoordinate &constrained = set.constraints[constraint];
    const InternalCoordinate &coordinate = constrained.coordinate;
    const int scan = scanOf(constraint);
    // An editor opens on the bare number, while the cell shows it with its unit.
    const auto shown = [&](double value) {
        return editing ? controlNumber(value) : withUnit(value, coordinate);
    };
    switch (index.column()) {
    case Entry:
        // The coordinate's name is cut at its first space: the first word goes here, all the rest
        // into the Atoms column.
        return coordinate.name().section(QLatin1Char(' '), 0, 0);
    case Atoms:
        return coordinate.name().section(QLatin1Char(' '), 1);
    case Target:
        // The same word that edit() reads back as no target.
        return constrained.target ? shown(*constrained.target) : QStringLiteral("auto");
    case ScanFrom:
        return scan < 0 ? QVariant() : shown(set.scans[scan].from);
    case ScanTo:
        return scan < 0 ? QVariant() : shown(set.scans[scan].to);
    case ScanSteps:
        return scan < 0 ? QVariant() : QString::number(set.scans[scan].steps);
    default:
        return QVariant();
    }
}

QVariant ConstraintTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Entry:
        return QStringLiteral("Entry");
    case Atoms:
        return QStringLiteral("Atoms");
    case Target:
        return QStringLiteral("Target");
    case ScanFrom:
        return QStringLiteral("Scan from");
    case ScanTo:
        return QStringLiteral("to");
    case ScanSteps:
        return QStringLiteral("Steps");
    default:
        return QVariant();
    }
}

Qt::ItemFlags ConstraintTableModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags plain = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return plain;
    const int constraint = constraintOn(index.row());
    // The scan's cells open just for a coordinate already scanned, so typing in a cell cannot
    // start a scan. The test takes in every column from ScanFrom on, so one added after ScanSteps
    // would become editable too.
    const bool editable =
        constraint < 0
            ? index.column() == Atoms
            : index.column() == Target || (index.column() >= ScanFrom && scanOf(constraint) >= 0);
    return editable ? plain | Qt::ItemIsEditable : plain;
}

bool ConstraintTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // edit() relies on this check: it uses scanOf() as an index, and a scan's cell is editable
    // only when that is not -1.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (std::optional<QString> refused = edit(index.row(), index.column(), value.toString())) {
        emit editRefused(*refused);
        return false;
    }
    return true;
}

std::optional<QString> ConstraintTableModel::edit(int row, int column, const QString &text)
{
    ConstraintSet changed = set;
    const int constraint = constraintOn(row);
    if (constraint < 0) {
        const Result<QVector<int>> atoms = atomListOf(text);
        if (const QString *problem = errorOf(atoms))
            return *problem;
        // The typed list replaces the old one rather than adding to it; a repeated atom keeps its
        // first place.
        changed.fixedAtoms.clear();
        for (const int atom : std::get<QVector<int>>(atoms))
            if (!changed.fixedAtoms.contains(atom))
                changed.fixedAtoms << atom;
        // An empty list would make the row itself vanish through a cell edit, so it is refused
        // before change().
        if (changed.fixedAtoms.isEmpty())
            return QStringLiteral("no atoms to fix: Remove takes the row away");
        change(changed);
        return std::nullopt;
    }
    if (column == ScanSteps) {
        bool ok = false;
        // "12.5" is refused, but any integer is stored, even one too small for a scan.
        const int steps = text.trimmed().toInt(&ok);
        if (!ok)
            return QStringLiteral("\"%1\" is not a number of steps").arg(text.trimmed());
        changed.scans[scanOf(constraint)].steps = steps;
        change(changed);
        return std::nullopt;
    }
    // In any letter case, and for the target alone: "auto" in a scan's cell goes on to
    // typedNumber() and is refused.
    if (column == Target &&
        text.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
        changed.constraints[constraint].target.reset();
        change(changed);
        return std::nullopt;
    }
    const std::optional<double> number = typedNumber(text);
    if (!number)
        return notANumber(text);
    if (column == Target)
        changed.constraints[constraint].target = number;
    else if (column == ScanFrom)
        changed.scans[scanOf(constraint)].from = *number;
    else
        changed.scans[scanOf(constraint)].to = *number;
    change(changed);
    return std::nullopt;
}
