// The job history as a table: one row per job, newest first, read from the history
// file with a connection of its own. Rows are fetched from SQLite as they scroll into
// view; sorting and the filter are done by SQLite, so ten thousand jobs open as fast as
// ten. The texts are made for the eye: a structure's file name, how the job ended, an
// energy to six decimals, local times, a duration, and a folder that no longer exists
// said to be deleted.
#pragma once

#include "jobs/job_model.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QSqlQueryModel>

#include <optional>

class HistoryTableModel : public QIdentityProxyModel
{
    Q_OBJECT
  public:
    enum Column {
        Name,
        Structure,
        Task,
        Method,
        Outcome,
        Energy,
        Started,
        Duration,
        Folder,
        Count
    };

    explicit HistoryTableModel(const QString &historyPath, QObject *parent = nullptr);
    ~HistoryTableModel() override;

    // False (with why) when the file cannot be opened.
    bool isOpen() const { return problem.isEmpty(); }
    QString openProblem() const { return problem; }

    // Shows the jobs whose name, structure, task, method or outcome holds the text.
    void setFilter(const QString &text);
    // Shows only the jobs of the study; an empty id shows every job.
    void setStudy(const QString &studyId);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Reads the file again, as after the history has changed.
    void refresh();

    JobId jobIdAt(int row) const;
    // The whole record of the job, read now.
    std::optional<JobRecord> recordAt(int row) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QVariant sourceValue(int row, const char *column) const;
    bool folderExists(const QString &folder) const;

    QString connection;
    QString problem;
    QSqlQueryModel rows;
    QString filter;
    QString study;
    int sortColumn = Started;
    Qt::SortOrder sortOrder = Qt::DescendingOrder;
    mutable QHash<QString, bool> folders; // whether each folder shown exists
};
