/*
 * Keeps the job history's store on a thread of its own and carries requests to it and answers
 * back. JobHistory posts each request as a lambda to a HistoryWorker, which runs them one after
 * another and is alone in touching the store. Jobs go over as copies, so the model may change them
 * while a write is waiting. Answers return as queued calls that emit JobHistory's signals on the
 * thread it lives on. Opening is posted first, in the constructor, so later requests find the
 * store either open or null.
 */
#include "job_history.h"

#include "common/line_printer.h"
#include "job_record_json.h"
#include "job_store.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

// The store and what is done with it, on the history's thread.
class HistoryWorker : public QObject
{
  public:
    // Null until open() has run, and still null if the file could not be opened; the other methods
    // check it for that reason. Used and destroyed on the worker's thread.
    std::unique_ptr<JobStore> store;

    void open(const QString &path, JobHistory *history)
    {
        JobStore::Opened opened = JobStore::open(path);
        if (!opened.problem.isEmpty())
            printLine(opened.problem);
        store = std::move(opened.store);
        const bool on = store != nullptr;
        const QVector<JobRecord> unfinished = on ? store->unfinished() : QVector<JobRecord>();
        // Queued with the history as context, so the signal is emitted on the history's own
        // thread, not on this one. The list is captured by value because it is local to this call.
        QMetaObject::invokeMethod(
            history, [history, on, unfinished] { emit history->opened(on, unfinished); },
            Qt::QueuedConnection);
    }

    void save(const JobRecord &record, bool intoFolder, JobHistory *history)
    {
        // Comes before the check of the store: the job's folder gets its record even when the
        // history is off. A failure here is printed and does not stop the write to the store.
        if (intoFolder)
            if (const auto error = writeJobRecordFile(record))
                printLine(QStringLiteral("Error: could not write %1 into %2: %3")
                              .arg(jobRecordFileName, record.request.jobFolder, *error));
        if (!store)
            return;
        // changed() follows a successful write only, so the listeners do not read the file again
        // for nothing.
        if (const auto error = store->save(record))
            printLine(QStringLiteral("Error: the job history could not record %1: %2")
                          .arg(record.request.jobName, *error));
        else
            emitChanged(history);
    }

    void remove(const JobId &id, JobHistory *history)
    {
        if (!store)
            return;
        if (const auto error = store->remove(id))
            printLine(QStringLiteral("Error: the job history could not remove a job: ") + *error);
        else
            emitChanged(history);
    }

    void importFolders(const QString &folder, JobHistory *history)
    {
        int recorded = 0;
        int known = 0;
        QStringList problems;
        QDirIterator found(folder, {jobRecordFileName}, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString path = found.next();
            std::variant<JobRecord, QString> read = readJobRecordFile(path);
            if (const QString *why = std::get_if<QString>(&read)) {
                problems << *why;
                continue;
            }
            JobRecord record = std::get<JobRecord>(read);
            // A folder copied elsewhere is the job where it is now.
            record.request.jobFolder = QFileInfo(path).absolutePath();
            // With the history off the files are still read, so the unreadable ones are reported,
            // but neither count rises.
            if (!store)
                continue;
            // A job counts as known only while its recorded folder exists. Say a job is recorded
            // in /a/job and that folder was moved to /b/job: importing /b finds /a/job gone and
            // saves the record with /b/job. If /a/job is still there, the copy in /b is counted as
            // known and the recorded folder stays.
            const std::optional<JobRecord> existing = store->find(record.request.id);
            if (existing && QFileInfo(existing->request.jobFolder).isDir()) {
                ++known;
                continue;
            }
            if (const auto error = store->save(record))
                problems << QStringLiteral("%1: %2").arg(path, *error);
            else
                ++recorded;
        }
        // One signal for the whole import instead of one per job, posted before imported() so that
        // it also arrives first.
        if (recorded > 0)
            emitChanged(history);
        QMetaObject::invokeMethod(
            history,
            [history, recorded, known, problems] {
                emit history->imported(recorded, known, problems);
            },
            Qt::QueuedConnection);
    }

  private:
    void emitChanged(JobHistory *history)
    {
        QMetaObject::invokeMethod(
            history, [history] { emit history->changed(); }, Qt::QueuedConnection);
    }
};

// The header knows the worker as a plain QObject, since its class is local to this file. The cast
// holds because the constructor puts nothing but a HistoryWorker there.
HistoryWorker *workerOf(QObject *worker)
{
    return static_cast<HistoryWorker *>(worker);
}

} // namespace

// The worker gets no parent, as Qt refuses to move an object that has one to another thread. Its
// deletion hangs on finished() instead, which lets the store be closed on the thread that used it.
JobHistory::JobHistory(const QString &path, QObject *parent)
    : QObject(parent), filePath(path), worker(new HistoryWorker)
{
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    // Connected before the thread starts and before anyone outside can connect, so isOn() is
    // already right when their slots for opened() run.
    connect(this, &JobHistory::opened, this, &JobHistory::onOpened);
    thread.setObjectName(QStringLiteral("job history"));
    thread.start();
    QMetaObject::invokeMethod(
        worker, [worker = workerOf(worker), path, this] { worker->open(path, this); });
}

// The worker's calls hold a bare pointer to this object, so it must outlive them: wait() blocks
// until the thread has ended, and only then are the members destroyed.
JobHistory::~JobHistory()
{
    thread.quit();
    thread.wait();
}

void JobHistory::onOpened(bool isOn, const QVector<JobRecord> &)
{
    on = isOn;
}

void JobHistory::follow(JobModel *model)
{
    // Looks the job up at the moment of the signal and sends a copy. An id the model does not know
    // is passed over.
    const auto record = [this, model](const JobId &id, bool intoFolder) {
        if (const JobRecord *job = model->find(id))
            QMetaObject::invokeMethod(worker, [worker = workerOf(worker), job = *job, intoFolder,
                                               this] { worker->save(job, intoFolder, this); });
    };
    connect(model, &JobModel::jobAdded, this, [record](const JobId &id) { record(id, false); });
    // The folder's record is written when the job starts (is queued or running for the
    // first time) and again when it has ended.
    connect(model, &JobModel::jobChanged, this, [this, record, model](const JobId &id) {
        const JobRecord *job = model->find(id);
        // A job that goes from Queued to Running passes here twice: the first time its id is not
        // in the set and the folder's file is written, the second time only the store is.
        // Forgetting the id at the end lets a job that starts again under the same id be written
        // again.
        const bool starts = job &&
                            (job->state == JobState::Queued || job->state == JobState::Running) &&
                            !startsRecorded.contains(id);
        if (starts)
            startsRecorded.insert(id);
        record(id, starts);
    });
    connect(model, &JobModel::jobEnded, this, [this, record](const JobId &id) {
        startsRecorded.remove(id);
        record(id, true);
    });
}

// Goes to the store alone; the file in the job's folder is left as it is.
void JobHistory::save(const JobRecord &record)
{
    QMetaObject::invokeMethod(
        worker, [worker = workerOf(worker), record, this] { worker->save(record, false, this); });
}

void JobHistory::remove(const JobId &id)
{
    QMetaObject::invokeMethod(worker,
                              [worker = workerOf(worker), id, this] { worker->remove(id, this); });
}

void JobHistory::importFolders(const QString &folder)
{
    QMetaObject::invokeMethod(
        worker, [worker = workerOf(worker), folder, this] { worker->importFolders(folder, this); });
}
