/*
 * Records jobs in the history's store on a thread of its own, so that disk work does not hold up
 * the caller. JobHistory gathers records in pending, and flush() posts them as one batch to
 * HistoryWorker, which alone touches the store. Posted calls run in the order they were made,
 * beginning with the open() posted by the constructor. Results return as signals posted to the
 * thread of JobHistory.
 */
#include "job_history.h"

#include "common/line_printer.h"
#include "job_record_json.h"
#include "job_store.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

// What the history keeps of a record found in a folder: someone else's file, which
// says what the job was and how it went, never where a process of it may still be.
JobRecord importedRecord(JobRecord record, const QString &recordFile)
{
    // A folder copied elsewhere is the job where it is now.
    record.request.jobFolder = QFileInfo(recordFile).absolutePath();
    // The state was true where and when the file was written, and no process is followed from
    // here. An ended record keeps its outcome.
    if (record.state != JobState::Ended) {
        record.state = JobState::Ended;
        record.outcome = JobOutcome{JobOutcome::Unknown, -1, 0, QStringLiteral("imported")};
    }
    return record;
}

// The store and what is done with it, on the history's thread.
class HistoryWorker : public QObject
{
  public:
    // Null until open() has run, and afterwards too if the store could not be opened, so each use
    // checks it first.
    std::unique_ptr<JobStore> store;

    void open(const HistoryPlace &place, JobHistory *history)
    {
        // Has to come before the store is opened, as it goes by the history's own file being
        // absent. Once that file is there, the shared history is not copied again.
        if (!place.startFrom.isEmpty() && !QFileInfo::exists(place.path) &&
            QFileInfo(place.startFrom).isFile())
            if (const auto error = JobStore::copy(place.startFrom, place.path))
                printLine(QStringLiteral("The job history %1 starts empty: the jobs of %2 could "
                                         "not be copied into it: %3")
                              .arg(place.path, place.startFrom, *error));
        JobStore::Opened opened = JobStore::open(place.path);
        if (!opened.problem.isEmpty())
            printLine(opened.problem);
        store = std::move(opened.store);
        const bool on = store != nullptr;
        // Posted before the unfinished jobs are reported, so listeners learn whether the history
        // is on before they get its jobs.
        QMetaObject::invokeMethod(
            history, [history, on] { emit history->opened(on); }, Qt::QueuedConnection);
        reportUnfinished(history);
    }

    // Records written into their folders first, then into the store in one go.
    void save(const QVector<JobRecord> &records, const QVector<bool> &intoFolder,
              JobHistory *history)
    {
        // Needs no store: a job's folder gets its record even when the history is off. Both
        // vectors run in step, one flag per record.
        for (int i = 0; i < records.size(); ++i)
            if (intoFolder[i])
                if (const auto error = writeJobRecordFile(records[i]))
                    printLine(QStringLiteral("Error: could not write %1 into %2: %3")
                                  .arg(jobRecordFileName, records[i].request.jobFolder, *error));
        if (!store)
            return;
        if (const auto error = store->saveAll(records))
            printLine(QStringLiteral("Error: the job history could not record %1: %2")
                          .arg(records.size() == 1 ? records.first().request.jobName
                                                   : QStringLiteral("%1 jobs").arg(records.size()),
                               *error));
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

    // Searches the folder and all below it. A file that cannot be read or saved adds a line to the
    // problems and the search goes on.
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
            const JobRecord record = importedRecord(std::get<JobRecord>(read), path);
            if (!store)
                continue;
            // A job of the history stays as the history has it while it may still run,
            // or while its folder is where the history says.
            const std::optional<JobRecord> existing = store->find(record.request.id);
            // What is left to overwrite is an ended job whose folder is gone. One moved from /a/x
            // to /b/x is found at /b/x while /a/x no longer exists, so its record is saved with
            // the new folder; a second import then finds /b/x in place and counts it as known.
            if (existing && (existing->state != JobState::Ended ||
                             QFileInfo(existing->request.jobFolder).isDir())) {
                ++known;
                continue;
            }
            if (const auto error = store->save(record))
                problems << QStringLiteral("%1: %2").arg(path, *error);
            else
                ++recorded;
        }
        if (recorded > 0)
            emitChanged(history);
        // Sent even when nothing was found, so whoever asked hears that the search is over.
        QMetaObject::invokeMethod(
            history,
            [history, recorded, known, problems] {
                emit history->imported(recorded, known, problems);
            },
            Qt::QueuedConnection);
    }

  private:
    void reportUnfinished(JobHistory *history)
    {
        if (!store)
            return;
        const QVector<JobRecord> unfinished = store->unfinished();
        if (unfinished.isEmpty())
            return;
        QMetaObject::invokeMethod(
            history, [history, unfinished] { emit history->unfinishedFound(unfinished); },
            Qt::QueuedConnection);
    }

    void emitChanged(JobHistory *history)
    {
        // The signal is emitted on the thread of JobHistory, not here. The pointer holds because
        // the destructor waits for this thread, and Qt drops calls still posted to a deleted
        // object.
        QMetaObject::invokeMethod(
            history, [history] { emit history->changed(); }, Qt::QueuedConnection);
    }
};

HistoryWorker *workerOf(QObject *worker)
{
    // Holds because the constructor makes the worker a HistoryWorker; without Q_OBJECT the class
    // cannot be told by qobject_cast.
    return static_cast<HistoryWorker *>(worker);
}

} // namespace

JobHistory::JobHistory(const QString &path, QObject *parent)
    : JobHistory(HistoryPlace{path, {}, {}}, parent)
{
}

JobHistory::JobHistory(const HistoryPlace &place, QObject *parent)
    : QObject(parent), filePath(place.path), worker(new HistoryWorker)
{
    // The worker has no parent, since Qt does not move an object that has one. It is deleted
    // through finished instead, which lets go of the store on the thread that used it.
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    // Slots run in the order they were connected: being first, onOpened() has set its two flags
    // before any other listener hears of it.
    connect(this, &JobHistory::opened, this, &JobHistory::onOpened);
    thread.setObjectName(QStringLiteral("job history"));
    thread.start();
    QMetaObject::invokeMethod(
        worker, [worker = workerOf(worker), place, this] { worker->open(place, this); });
}

JobHistory::~JobHistory()
{
    flush();
    thread.quit();
    // Calls on the worker hold this pointer, so the thread must have ended before the members go.
    thread.wait();
}

void JobHistory::onOpened(bool isOn)
{
    ready = true;
    on = isOn;
}

void JobHistory::follow(JobModel *model)
{
    // Takes the record as the model has it at the signal; a job no longer in the model is passed
    // over.
    const auto record = [this, model](const JobId &id, bool intoFolder) {
        if (const JobRecord *job = model->find(id))
            enqueue(*job, intoFolder);
    };
    connect(model, &JobModel::jobAdded, this, [record](const JobId &id) { record(id, false); });
    // The folder's record is written when the job starts (is queued or running for the
    // first time) and again when it has ended.
    connect(model, &JobModel::jobChanged, this, [this, record, model](const JobId &id) {
        const JobRecord *job = model->find(id);
        // A job that goes from Queued to Running is written into its folder at the first change
        // only: by the second its id is in startsRecorded, and just the store is updated. The end
        // takes the id out again.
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

void JobHistory::enqueue(const JobRecord &record, bool intoFolder)
{
    const JobId &id = record.request.id;
    const auto known = pendingAt.constFind(id);
    // A job already waiting keeps its place and takes the newer record. The folder flag is only
    // ever raised: a start (true) followed by a plain change (false) before the flush leaves one
    // entry, the newest, still bound for the folder.
    if (known != pendingAt.constEnd()) {
        pending[*known] = record;
        pendingIntoFolder[*known] = pendingIntoFolder[*known] || intoFolder;
        return;
    }
    pendingAt.insert(id, int(pending.size()));
    pending.append(record);
    pendingIntoFolder.append(intoFolder);
    // Only the first record posts a flush; those that follow before the event loop runs it join
    // the same batch.
    if (pending.size() == 1)
        QMetaObject::invokeMethod(this, &JobHistory::flush, Qt::QueuedConnection);
}

void JobHistory::flush()
{
    // The batch may have gone already, as when remove() flushed ahead of the posted call.
    if (pending.isEmpty())
        return;
    QMetaObject::invokeMethod(worker, [worker = workerOf(worker), records = pending,
                                       intoFolder = pendingIntoFolder,
                                       this] { worker->save(records, intoFolder, this); });
    // Cleared together, as pendingAt holds indexes into the other two; the posted call has its own
    // copies.
    pending.clear();
    pendingIntoFolder.clear();
    pendingAt.clear();
}

void JobHistory::save(const JobRecord &record)
{
    enqueue(record, false);
}

void JobHistory::remove(const JobId &id)
{
    // A save still waiting would otherwise reach the store after the removal and bring the job
    // back.
    flush();
    QMetaObject::invokeMethod(worker,
                              [worker = workerOf(worker), id, this] { worker->remove(id, this); });
}

void JobHistory::importFolders(const QString &folder)
{
    QMetaObject::invokeMethod(
        worker, [worker = workerOf(worker), folder, this] { worker->importFolders(folder, this); });
}
