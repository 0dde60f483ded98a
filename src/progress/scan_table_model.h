// A scan's profile (scan_profile.h) as a read-only model for a table view: per frame
// its number, each scanned coordinate as asked and as measured, E and ΔE, numbers
// aligned right. The texts are made for the rows on screen alone, so a scan of any
// length costs its values and no more.
#pragma once

#include "constraints/scan_profile.h"

#include <QAbstractTableModel>

#include <optional>

class ScanTableModel final : public QAbstractTableModel
{
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setProfile(const ScanProfile &shown);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // The longest text of the column's rows, which sets its width: measuring each row's
    // would take long for a long scan.
    QString widestText(int column) const;

  private:
    std::optional<double> value(const ScanPoint &point, int column) const;
    QString numberText(const std::optional<double> &value, int column) const;
    QString text(const ScanPoint &point, int column) const;

    ScanProfile profile;
};
