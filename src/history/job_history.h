// The job history as the window uses it: the store lives on a thread of its own, so
// that no write (a busy file, a slow disk) holds the window up. Every change of a
// job's state is written there, and tovalin-job.json into the job's folder when the
// job starts and when it ends.
#pragma once

#include "jobs/job_model.h"

#include <QObject>
#include <QSet>
#include <QThread>
#include <QVector>

class JobStore;

class JobHistory : public QObject
{
    Q_OBJECT
  public:
    // Opens the file on the history's thread; opened() says when and how it went.
    explicit JobHistory(const QString &path, QObject *parent = nullptr);
    // Finishes the writes asked for so far.
    ~JobHistory() override;

    QString path() const { return filePath; }
    bool isOn() const { return on; }

    // Records every job of the model at each change of its state.
    void follow(JobModel *model);
    void save(const JobRecord &record);
    // Takes the job out of the history; its files stay.
    void remove(const JobId &id);
    // Records the job folders found below the folder (by their tovalin-job.json).
    void importFolders(const QString &folder);

  signals:
    // The store is open (on) or the history is off for this run; the jobs recorded as
    // not ended come with it, to be looked for.
    void opened(bool on, const QVector<JobRecord> &unfinished);
    // Rows were written or taken out.
    void changed();
    // An import has ended: how many folders were recorded, how many were known
    // already, and one line for each that could not be read.
    void imported(int recorded, int known, const QStringList &problems);

  private:
    void onOpened(bool isOn, const QVector<JobRecord> &unfinished);

    QString filePath;
    bool on = false;
    QSet<JobId> startsRecorded;
    QThread thread;
    QObject *worker; // lives on the thread, owns the store there
};
