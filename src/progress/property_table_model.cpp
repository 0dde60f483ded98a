/*
 * Serves one property table to a view as a flat grid, replaced as a whole; the header sets the
 * column count.
 */
#include "property_table_model.h"

void PropertyTableModel::setTable(const PropertyTable &shown)
{
    // The reset makes views drop indexes and selections that belong to the old content.
    beginResetModel();
    content = shown;
    endResetModel();
}

int PropertyTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : content.rows.size();
}

int PropertyTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : content.header.size();
}

QVariant PropertyTableModel::data(const QModelIndex &index, int role) const
{
    // A row may have fewer cells than the header; the places past its end stay blank.
    if (!index.isValid() || index.row() >= content.rows.size() ||
        index.column() >= content.rows[index.row()].size())
        return QVariant();
    // Columns that the alignment list does not reach are aligned left.
    if (role == Qt::TextAlignmentRole)
        return index.column() < content.rightAligned.size() && content.rightAligned[index.column()]
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    return content.rows[index.row()][index.column()].shown;
}

QVariant PropertyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal ||
        section >= content.header.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return content.header[section];
}
