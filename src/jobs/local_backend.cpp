/*
 * Runs jobs as shells on this computer and follows each one to its end. A job of a study with a
 * limit first needs a slot: start() launches it or files it under its row, and fillSlots()
 * launches filed jobs as slots free. Every launched or re-attached job passes through follow(),
 * which records it and starts a watcher thread. That thread touches neither the job map nor the
 * studies; it hands the end over as a queued call to finish(), which reports it and passes the
 * slot on. The maps therefore need no lock, as long as everything else here is called on the GUI
 * thread.
 */
#include "local_backend.h"

#include "common/line_printer.h"
#include "common/process_tree.h"
#include "job_monitor.h"
#include "job_stop.h"
#include "shell_process.h"
#include "where_jobs_run.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

LocalBackend::LocalBackend(JobMonitor *carrier, QObject *parent)
    : JobBackend(parent), carrier(carrier)
{
}

BackendKind LocalBackend::kind(JobMonitor *carrier)
{
    // The factory keeps only the carrier's pointer, so the carrier has to outlive every backend
    // made from this entry. The backend is made without a parent.
    BackendKind kind;
    kind.name = localBackendName;
    kind.menuEntryName = QStringLiteral("actionRunJobsHere");
    kind.choiceName = QStringLiteral("onThisComputer");
    kind.choiceText = QStringLiteral("On this computer");
    kind.make = [carrier] { return new LocalBackend(carrier); };
    kind.whereJobsRun = [](const QString &) { return QStringLiteral("Jobs run on this computer"); };
    return kind;
}

QString LocalBackend::name() const
{
    return localBackendName;
}

QString LocalBackend::jobLabel(const JobProcess &process) const
{
    return QStringLiteral("Process %1").arg(process.pid);
}

LocalBackend::~LocalBackend()
{
    // Set before joining: a watcher of an attached job leaves its loop only when its shell ends or
    // this flag is set, so joining first could wait for as long as that job runs. Watchers of
    // child shells ignore the flag.
    closing = true;
    watchers.joinAll();
}

void LocalBackend::start(const JobRequest &request)
{
    // A limit of 0 means no limit: such a job is launched directly and never gets an entry in
    // studies.
    if (request.study.isSet() && request.study.atOnce > 0) {
        StudySlots &turns = studies[request.study.studyId];
        turns.atOnce = request.study.atOnce;
        // A free slot is not enough: while others wait, a newcomer files in behind them, so that
        // fillSlots() keeps choosing by row.
        if (turns.running < turns.atOnce && turns.waiting.empty()) {
            ++turns.running;
            launch(request);
        } else {
            wait(request);
        }
        return;
    }
    launch(request);
}

void LocalBackend::startStudy(const QVector<JobRequest> &requests)
{
    // Entries left in the queue mean that a further queueInTurns() is already pending and will
    // reach the new ones too, so no second chain is begun.
    const bool turnsUnderWay = !toQueue.empty();
    toQueue.insert(toQueue.end(), requests.cbegin(), requests.cend());
    if (!turnsUnderWay)
        queueInTurns();
}

void LocalBackend::queueInTurns()
{
    // With 250 requests, 100 are handled now, 100 in the next turn of the event loop and 50 in the
    // third.
    constexpr int jobsPerTurn = 100;
    for (int count = 0; count < jobsPerTurn && !toQueue.empty(); ++count) {
        // Copied and removed before start(), whose signals may lead a handler back to this queue.
        const JobRequest next = toQueue.front();
        toQueue.pop_front();
        start(next);
    }
    if (!toQueue.empty())
        QMetaObject::invokeMethod(this, &LocalBackend::queueInTurns, Qt::QueuedConnection);
}

void LocalBackend::wait(const JobRequest &request)
{
    StudySlots &turns = studies[request.study.studyId];
    turns.atOnce = request.study.atOnce;
    // The row is the key, so rows must be unique within a study: a second request with the same
    // row replaces the first.
    turns.waiting[request.study.row] = request;
    emit stateChanged(request.id, JobState::Waiting);
}

void LocalBackend::fillSlots(const QString &studyId)
{
    const auto study = studies.find(studyId);
    if (study == studies.end())
        return;
    StudySlots &turns = study->second;
    // With a limit of 4, 2 running and rows 7, 9 and 12 waiting, rows 7 and 9 are launched and 12
    // stays.
    while (turns.running < turns.atOnce && !turns.waiting.empty()) {
        const JobRequest next = turns.waiting.begin()->second;
        turns.waiting.erase(turns.waiting.begin());
        // Counted before launch(), because a launch that fails gives back a slot it assumes was
        // taken.
        ++turns.running;
        launch(next);
    }
    if (turns.running == 0 && turns.waiting.empty())
        studies.erase(study);
}

// The slot of a job that ends before it ran goes to the next once that end has been
// told.
void LocalBackend::freeSlotLater(const QString &studyId)
{
    // Queued because launch() may be running inside the loop of fillSlots(): a nested call could
    // erase the study entry that the loop still refers to. The entry is sure to exist later, since
    // the slot counts as running until then.
    QMetaObject::invokeMethod(
        this,
        [this, studyId] {
            --studies[studyId].running;
            fillSlots(studyId);
        },
        Qt::QueuedConnection);
}

int LocalBackend::waitingCount() const
{
    // Requests not yet looked at by queueInTurns() count as waiting too.
    int count = int(toQueue.size());
    for (const auto &study : studies)
        count += int(study.second.waiting.size());
    return count;
}

void LocalBackend::launch(const JobRequest &request)
{
    Result<ProcessHandle> launched = startShell(request.launchCommand(), request.jobFolder,
                                                {QByteArray(unbufferedReportSetting)});
    if (const QString *error = std::get_if<QString>(&launched)) {
        if (request.study.atOnce > 0)
            freeSlotLater(request.study.studyId);
        emit ended(request.id, JobOutcome::couldNotStart(*error));
        return;
    }
    const ProcessHandle shell = std::get<ProcessHandle>(launched);
    JobProcess process;
    process.pid = shell.pid();
    // The start time tells this process from a later one with the same id, which attach() relies
    // on.
    if (const auto entry = readProcessEntry(shell.pid()))
        process.startTime = entry->startTime;
    follow(request, shell, process);
}

void LocalBackend::attach(const JobRequest &request, const JobProcess &process)
{
    const bool hasSlots = request.study.isSet() && request.study.atOnce > 0;
    // A job that never started has no process; its report would say if it had.
    if (hasSlots && process.pid <= 0 && !QFileInfo::exists(request.reportPath())) {
        wait(request);
        // With a limit of 2, a waiting job attached before two running ones would start as a third
        // if the slots were filled at once.
        QMetaObject::invokeMethod(
            this, [this, studyId = request.study.studyId] { fillSlots(studyId); },
            Qt::QueuedConnection);
        return;
    }
    // The slot is taken before the process has been checked. If the check fails, freeSlotLater()
    // returns it and also lets the next waiting job start.
    if (hasSlots && process.pid > 0) {
        StudySlots &turns = studies[request.study.studyId];
        turns.atOnce = request.study.atOnce;
        ++turns.running;
    }
    // The process must be the one started then (its start time) and still work in the
    // job's folder: a record names a process, it does not make one a job's.
    const ProcessHandle shell = ProcessHandle::other(pid_t(process.pid), process.startTime);
    const QString workingFolder = process.pid > 0 ? workingFolderOf(pid_t(process.pid)) : QString();
    // canonicalFilePath() is empty for a folder that no longer exists, so an empty working folder
    // is ruled out first; otherwise the two would compare equal.
    if (!shell.isValid() || workingFolder.isEmpty() ||
        workingFolder != QFileInfo(request.jobFolder).canonicalFilePath()) {
        if (hasSlots && process.pid > 0)
            freeSlotLater(request.study.studyId);
        emit ended(request.id, JobOutcome());
        return;
    }
    follow(request, shell, process);
}

void LocalBackend::follow(const JobRequest &request, const ProcessHandle &shell,
                          const JobProcess &process)
{
    // Recorded before the signals, so that a handler calling stop() finds the job. The study id
    // stays empty without a limit, which keeps finish() away from the slot count.
    jobs[request.id] =
        RunningJob{shell, false, request.study.atOnce > 0 ? request.study.studyId : QString()};
    emit started(request.id, process);
    emit stateChanged(request.id, JobState::Running);
    const JobId id = request.id;
    const QString jobName = request.jobName;
    // The thread gets copies, since the caller's request may be gone long before the shell ends.
    latest = watchers.start([this, id, jobName, shell] { monitor_process(id, jobName, shell); })
                 .get_id();
}

void LocalBackend::monitor_process(const JobId &id, const QString &jobName,
                                   const ProcessHandle &shell)
{
    std::optional<int> status;
    if (shell.isChild()) {
        status = shell.reap();
    } else {
        using namespace std::chrono_literals;
        // Waiting in slices of 200 ms lets the thread notice closing soon; it then leaves without
        // reporting an end.
        while (!waitUntilEnded({&shell}, 200ms))
            if (closing)
                return;
    }
    printLine(QStringLiteral("Emitting job_finished signal for ") + jobName);
    // Both reach the GUI thread queued, in this order.
    QMetaObject::invokeMethod(
        this, [this, id, status] { finish(id, status); }, Qt::QueuedConnection);
    emit carrier->job_finished(jobName);
}

void LocalBackend::finish(const JobId &id, std::optional<int> waitStatus)
{
    const auto job = jobs.find(id);
    if (job == jobs.end())
        return;
    // A job from an earlier run has no exit status here: its files tell how it ended.
    const JobOutcome outcome = job->second.stopped ? JobOutcome::stoppedByUser()
                               : waitStatus        ? JobOutcome::fromWaitStatus(*waitStatus)
                                                   : JobOutcome();
    // Copied out because the erase destroys the record. The job is gone from the map before
    // ended() is emitted, so a handler that calls stop() gets NotRunning.
    const QString studyId = job->second.studyId;
    jobs.erase(job);
    emit ended(id, outcome);
    if (!studyId.isEmpty()) {
        // The slot is freed only after ended(), so this job's end is told before the next one
        // starts.
        --studies[studyId].running;
        fillSlots(studyId);
    }
}

// Takes the jobs that have not started off the study's lists; their ends (stopped by
// the user) follow. The ids taken off.
QSet<JobId> LocalBackend::dropWaiting(const QSet<JobId> &ids)
{
    QSet<JobId> dropped;
    // Tests and records in one step; it captures by reference, so the copies std::remove_if may
    // make all fill the same set.
    const auto take = [&](const JobRequest &job) {
        if (!ids.contains(job.id))
            return false;
        dropped.insert(job.id);
        return true;
    };
    toQueue.erase(std::remove_if(toQueue.begin(), toQueue.end(), take), toQueue.end());
    for (auto &study : studies) {
        auto &waiting = study.second.waiting;
        for (auto job = waiting.begin(); job != waiting.end();)
            job = take(job->second) ? waiting.erase(job) : std::next(job);
    }
    // The ends are queued, so stop() and stopStudy() can return before ended() arrives; the set is
    // captured by value to outlive this call.
    if (!dropped.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this, dropped] {
                for (const JobId &id : dropped)
                    emit ended(id, JobOutcome::stoppedByUser());
            },
            Qt::QueuedConnection);
    return dropped;
}

std::optional<QString> LocalBackend::stopStudy(const QVector<JobId> &ids)
{
    const QSet<JobId> dropped = dropWaiting(QSet<JobId>(ids.cbegin(), ids.cend()));
    QVector<JobId> running;
    for (const JobId &id : ids)
        if (!dropped.contains(id))
            running.append(id);
    // Of five jobs with three still waiting, only the two others reach the base class.
    return JobBackend::stopStudy(running);
}

Result<JobBackend::StopResult> LocalBackend::stop(const JobId &id)
{
    // A job that has not started has no process to signal; taking it off the lists is the whole
    // stop.
    if (!dropWaiting({id}).isEmpty())
        return StopResult::Stopped;
    const auto job = jobs.find(id);
    if (job == jobs.end())
        return StopResult::NotRunning;
    const StopOutcome outcome = stopProcessTree(job->second.shell, stopGraceTime);
    switch (outcome.result) {
    case StopOutcome::Stopped:
        // Makes finish() report the end as the user's stop whatever the exit status. The entry
        // itself stays until the watcher has seen the shell end.
        job->second.stopped = true;
        emit stateChanged(id, JobState::Stopping);
        return StopResult::Stopped;
    case StopOutcome::ShellGone:
        return StopResult::NotRunning;
    case StopOutcome::AccessDenied:
        return QStringLiteral("Access Denied: Unable to terminate the process.");
    case StopOutcome::Failed:
        return QStringLiteral("Error occurred: ") + outcome.reason;
    }
    return QStringLiteral("Error occurred: ") + outcome.reason;
}
