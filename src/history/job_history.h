// The job history as the window uses it: the store lives on a thread of its own, so
// that no write (a busy file, a slow disk) holds the window up. Every change of a
// job's state is written there, and tovalin-job.json into the job's folder when the
// job starts and when it ends.
#pragma once

#include "history_place.h"
#include "jobs/job_model.h"

#include <QHash>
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
    // The same for a history that starts, when its file is not there yet, with the
    // jobs of the place's startFrom.
    explicit JobHistory(const HistoryPlace &place, QObject *parent = nullptr);
    // Finishes the writes asked for so far.
    ~JobHistory() override;

    QString path() const { return filePath; }
    // Whether the store has been opened (opened() has come), and whether it is on.
    bool isReady() const { return ready; }
    bool isOn() const { return on; }

    // Records every job of the model at each change of its state.
    void follow(JobModel *model);
    void save(const JobRecord &record);
    // Takes the job out of the history; its files stay.
    void remove(const JobId &id);
    // Records the job folders found below the folder (by their tovalin-job.json), as
    // jobs that have ended: "unknown (imported)" where the record says otherwise.
    void importFolders(const QString &folder);

  signals:
    // The store is open (on) or the history is off for this run.
    void opened(bool on);
    // Jobs recorded as not ended, to be looked for, when the store opens. Imported
    // records are never among them: they come in as ended.
    void unfinishedFound(const QVector<JobRecord> &unfinished);
    // Rows were written or taken out.
    void changed();
    // An import has ended: how many folders were recorded, how many were known
    // already, and one line for each that could not be read.
    void imported(int recorded, int known, const QStringList &problems);

  private:
    void onOpened(bool isOn);
    // Changes are gathered while the event loop turns, a job's latest record only, and
    // written together: a study of a thousand jobs is one transaction, not thousands.
    void enqueue(const JobRecord &record, bool intoFolder);
    void flush();

    QString filePath;
    bool ready = false;
    bool on = false;
    QSet<JobId> startsRecorded;
    QVector<JobRecord> pending;
    QVector<bool> pendingIntoFolder;
    QHash<JobId, int> pendingAt;
    QThread thread;
    QObject *worker; // lives on the thread, owns the store there
};
