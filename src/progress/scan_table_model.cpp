/*
 * Serves its own copy of a profile to a table view and makes a cell's text when the view asks for
 * it. data() goes through text(), which takes the number from value() and its decimals from
 * numberText(); widestText() uses the same two, so the width it leads to fits what is shown.
 * headerData(), value() and numberText() must agree on one column order: the frame, a pair for
 * each scanned coordinate, then E and ΔE as the last two.
 */
#include "scan_table_model.h"

void ScanTableModel::setProfile(const ScanProfile &shown)
{
    // A full reset, because a new profile can change the columns as well as the rows.
    beginResetModel();
    profile = shown;
    endResetModel();
}

int ScanTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : profile.points.size();
}

// The frame, two columns per scanned coordinate, E and ΔE.
int ScanTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3 + 2 * profile.scanned.size();
}

QVariant ScanTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= profile.points.size() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    return text(profile.points[index.row()], index.column());
}

QVariant ScanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("Frame");
    // The coordinate over what of it, so that the columns stay narrow.
    const int coordinate = (section - 1) / 2;
    // With one scanned coordinate there are 3 + 2 = 5 columns: sections 1 and 2 give coordinate 0,
    // asked and measured. Sections 3 and 4 give 1, which is past the list, and so fall through to
    // E (5 - 2 = 3) and ΔE.
    if (coordinate < profile.scanned.size()) {
        const InternalCoordinate &scanned = profile.scanned[coordinate];
        return QStringLiteral("%1\n%2 (%3)")
            .arg(scanned.name(),
                 (section - 1) % 2 == 0 ? QStringLiteral("asked") : QStringLiteral("measured"),
                 scanned.unit());
    }
    return section == columnCount() - 2 ? QStringLiteral("E\n(Eh)")
                                        : QStringLiteral("ΔE\n(kcal/mol)");
}

QString ScanTableModel::widestText(int column) const
{
    // With a fixed number of decimals the longest text is of the lowest or the highest
    // value.
    std::optional<double> lowest, highest;
    // Points without a value are passed over; a column that has none yields an empty text.
    for (const ScanPoint &point : profile.points)
        if (const std::optional<double> v = value(point, column)) {
            lowest = lowest ? std::min(*lowest, *v) : *v;
            highest = highest ? std::max(*highest, *v) : *v;
        }
    // Both ends are needed because of the minus sign: of -12.50 and 9.75 the lowest is longer, of
    // 0.00 and 12.30 the highest.
    const QString low = numberText(lowest, column), high = numberText(highest, column);
    return low.size() > high.size() ? low : high;
}

std::optional<double> ScanTableModel::value(const ScanPoint &point, int column) const
{
    // Frames are counted from 0 in the profile and from 1 on screen.
    if (column == 0)
        return point.frame + 1;
    const int coordinate = (column - 1) / 2;
    // Only the list of scanned coordinates is checked, so a point must hold an asked and a
    // measured entry for each of them.
    if (coordinate < profile.scanned.size())
        return ((column - 1) % 2 == 0 ? point.requested : point.measured)[coordinate];
    return column == columnCount() - 2 ? point.energy : point.deltaE;
}

// As measureText() rounds the coordinates, E as the geometry window's frame line and ΔE
// to a hundredth of a kcal/mol.
QString ScanTableModel::numberText(const std::optional<double> &value, int column) const
{
    if (!value)
        return QString();
    int decimals = 2;
    // For column 0 this is -1 / 2, which C++ rounds to 0, the first coordinate. Column 0 must
    // therefore be tested before the coordinates.
    const int coordinate = (column - 1) / 2;
    if (column == 0)
        decimals = 0;
    else if (coordinate < profile.scanned.size())
        decimals = profile.scanned[coordinate].kind() == CoordinateKind::Distance ? 3 : 2;
    else if (column == columnCount() - 2)
        decimals = 6;
    return QString::number(*value, 'f', decimals);
}

QString ScanTableModel::text(const ScanPoint &point, int column) const
{
    return numberText(value(point, column), column);
}
