// A PropertyTable (job_properties.h) as a read-only model for a table view: the
// shown texts, numbers aligned right. A model, so that the rows of a molecule of
// thousands of atoms cost only those on screen.
#pragma once

#include "job_properties.h"

#include <QAbstractTableModel>

class PropertyTableModel final : public QAbstractTableModel
{
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const PropertyTable &shown);
    const PropertyTable &table() const { return content; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    PropertyTable content;
};
