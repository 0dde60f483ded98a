/*
 * Keeps one record per job id and changes it as the backends' signals arrive; add() or adopt()
 * must make the record first, since signals for an unknown id are dropped. An end takes two steps.
 * onEnded() stores the outcome as the backend gave it and hands the report to a pool thread;
 * takeResults() then replaces that outcome with what the report tells, and jobEnded follows.
 */
#include "job_model.h"

#include "common/pool_work.h"
#include "folder_outcome.h"
#include "outcome_rules.h"
#include "results/job_folder_results.h"

JobModel::JobModel(QObject *parent) : QObject(parent)
{
    // Reports are read now and then: no thread need wait long for the next.
    reportReads.setExpiryTimeout(1000);
}

JobModel::~JobModel()
{
    // The pooled reads capture this and post their result to it, so they must be over before the
    // object goes.
    reportReads.waitForDone();
}

void JobModel::watch(JobBackend *backend)
{
    connect(backend, &JobBackend::started, this, &JobModel::onStarted);
    connect(backend, &JobBackend::stateChanged, this, &JobModel::onStateChanged);
    connect(backend, &JobBackend::ended, this, &JobModel::onEnded);
}

void JobModel::add(const JobRequest &request, JobBackend *backend)
{
    JobRecord record;
    record.request = request;
    record.backend = backend->name();
    record.machine = thisMachine();
    record.follower = thisProgram();
    record.created = QDateTime::currentDateTimeUtc();
    // A study's failed job run again keeps its id, and its place in the order.
    if (!records.contains(request.id))
        order.append(request.id);
    // For a job run again this replaces the whole earlier record, so its old outcome, times and
    // figures are gone.
    records.insert(request.id, record);
    backends.insert(request.id, backend);
    emit jobAdded(request.id);
}

void JobModel::adopt(const JobRecord &record, JobBackend *backend)
{
    // insert() returns the stored copy, so only that copy gets this program as its follower; the
    // start time and the rest stay as recorded.
    records.insert(record.request.id, record)->follower = thisProgram();
    backends.insert(record.request.id, backend);
    order.append(record.request.id);
    emit jobAdded(record.request.id);
}

const JobRecord *JobModel::find(const JobId &id) const
{
    const auto found = records.constFind(id);
    return found == records.constEnd() ? nullptr : &found.value();
}

void JobModel::onStarted(const JobId &id, const JobProcess &process)
{
    const auto found = records.find(id);
    if (found == records.end())
        return;
    found->process = process;
    // A job followed again after a restart keeps the time it started at.
    if (!found->started.isValid())
        found->started = QDateTime::currentDateTimeUtc();
    emit jobChanged(id);
}

void JobModel::onStateChanged(const JobId &id, JobState state)
{
    const auto found = records.find(id);
    // A state that arrives after the end must not make the job look alive again.
    if (found == records.end() || found->state == JobState::Ended)
        return;
    found->state = state;
    emit jobChanged(id);
}

void JobModel::onEnded(const JobId &id, const JobOutcome &outcome)
{
    const auto found = records.find(id);
    if (found == records.end())
        return;
    found->state = JobState::Ended;
    found->outcome = outcome;
    found->ended = QDateTime::currentDateTimeUtc();
    reading.insert(id);
    emit jobChanged(id);
    // The pool thread works on copies, as the record may change or move within the hash while the
    // report is read.
    const JobRequest request = found->request;
    startOnPool(reportReads, [this, id, request, outcome] {
        // The report, and what a completed job's constraints need: the trajectories
        // beside it tell the row nothing.
        const ReportValues report = readJobReport(request.jobFolder, request.jobName).report;
        const JobOutcome told = outcomeFromFolder(outcome, report, request);
        // Posted back so that records is touched only on the model's own thread.
        QMetaObject::invokeMethod(
            this, [this, id, told, report] { takeResults(id, told, report); },
            Qt::QueuedConnection);
    });
}

void JobModel::takeResults(const JobId &id, const JobOutcome &outcome, const ReportValues &report)
{
    const auto found = records.find(id);
    if (found == records.end())
        return;
    found->outcome = outcome;
    found->summary = jobEndSummary(found->request.jobName, outcome, report);
    found->figures = resultFigures(report);
    // Cleared before the signals, so that a slot asking readsResultsOf() is told the results are
    // final.
    reading.remove(id);
    emit jobChanged(id);
    emit jobEnded(id);
}
