// Jobs on this computer: each job's shell started in its folder, a watcher thread per
// job that waits for the shell's end, and the stop of a job's whole process tree. The
// jobs of a study take turns: at most its limit run at once, the others wait in the
// study's row order, costing nothing (no thread, no timer) until a slot frees.
#pragma once

#include "common/process_handle.h"
#include "job_backend.h"
#include "job_backends.h"
#include "watcher_threads.h"

#include <QSet>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <thread>

class JobMonitor;

class LocalBackend final : public JobBackend
{
    Q_OBJECT
  public:
    // How long a stopped job's processes get after SIGTERM before SIGKILL.
    static constexpr std::chrono::seconds stopGraceTime{5};

    // Each watcher emits the carrier's job_finished on its own thread once its job's
    // shell has ended.
    explicit LocalBackend(JobMonitor *carrier, QObject *parent = nullptr);
    // Waits for every job's shell to end: closing the window stops no job.
    ~LocalBackend() override;

    // Its entry in the window's list of backends; jobs run on this computer.
    static BackendKind kind(JobMonitor *carrier);

    QString name() const override;
    QString jobLabel(const JobProcess &process) const override;
    // The watcher threads take rows off the list through job_finished.
    bool endsReachTheListThemselves() const override { return true; }
    // started() comes at once, and the job's watcher thread starts right after it; a
    // shell that cannot start ends the job with the reason. A job of a study whose
    // slots are all taken is Waiting instead, and starts when one frees.
    void start(const JobRequest &request) override;
    // The first jobs start at once; the rest join the waiting a few hundred per turn of
    // the event loop, so that a study of thousands holds the window up for no frame.
    void startStudy(const QVector<JobRequest> &requests) override;
    // Takes the study's waiting jobs off first, so that no stopped job's slot goes to
    // another of them.
    std::optional<QString> stopStudy(const QVector<JobId> &ids) override;
    // Signals the job's process tree (job_stop.h) and waits for it up to the grace
    // time, printing why it could not.
    Result<StopResult> stop(const JobId &id) override;
    // Its shell is no child of this program: a pidfd (or, without pidfds, a look at
    // /proc now and then) tells its end, and its exit status is not known. A job of a
    // study that was still waiting (it has no process, and no report) waits again;
    // the study's slots are filled once every job attached in the same turn counts.
    void attach(const JobRequest &request, const JobProcess &process) override;

    // Jobs of studies waiting for a slot.
    int waitingCount() const;

    // The watcher started last.
    std::thread::id latestWatcher() const { return latest; }

    // The body of a job's watcher thread: waits for the shell to end and reaps it,
    // prints that the job has finished, and reports it. Reads no shared data.
    void monitor_process(const JobId &id, const QString &jobName, const ProcessHandle &shell);

  private:
    void launch(const JobRequest &request);
    void follow(const JobRequest &request, const ProcessHandle &shell, const JobProcess &process);
    void finish(const JobId &id, std::optional<int> waitStatus);

    void wait(const JobRequest &request);
    QSet<JobId> dropWaiting(const QSet<JobId> &ids);
    void fillSlots(const QString &studyId);
    void freeSlotLater(const QString &studyId);

    struct RunningJob
    {
        ProcessHandle shell;
        bool stopped = false; // by the user, so the end is no failure
        QString studyId;      // whose slot it takes; empty for a job of its own
    };
    // Started and not yet reported ended; GUI thread only.
    std::map<JobId, RunningJob> jobs;
    struct StudySlots
    {
        int atOnce = 0;
        int running = 0;
        std::map<int, JobRequest> waiting; // by row: the study's order
    };
    // Studies with a limit, by id; GUI thread only.
    std::map<QString, StudySlots> studies;
    // Jobs of studies handed over and not yet started or waiting, in their order.
    std::deque<JobRequest> toQueue;
    void queueInTurns();
    JobMonitor *carrier;
    std::thread::id latest;
    // Set when the program ends: the watchers of jobs from an earlier run give up
    // then, and the jobs are found again at the next start.
    std::atomic<bool> closing{false};
    // Declared last, so the watchers are waited for before anything they use goes.
    WatcherThreads watchers;
};
