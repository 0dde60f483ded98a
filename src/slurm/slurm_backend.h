// Jobs as Slurm batch jobs, behind the job backend interface. The backend is a thin
// coordinator: it writes job.sh, copies the folder over when the cluster is reached by
// SSH, submits, follows every job with one squeue per poll, takes the ending from
// sacct where accounting runs and from the job's own files where it does not, and
// stops with scancel, confirmed by the job's state. A study goes as one job array:
// its folder is copied once, one sbatch submits it, and each task is then a job like
// any other, followed and ended on its own; a stop of the whole study is one scancel
// of the array. Jobs that end together share one sacct, and copies back go a few at a
// time, the task folders of one array in one rsync, so that a thousand tasks ending
// at once start neither a thousand commands nor more SSH connections than sshd takes.
// A job sbatch took without an id that could be read is started all the same and
// looked for at each poll by the name and working folder sbatch was given; once
// found it is followed as any other, and a stop asked for meanwhile cancels it then.
// The Slurm knowledge itself (the commands, their answers, the states) lives in pure
// functions beside it. Every command runs without blocking, with a time-out.
#pragma once

#include "cluster_access.h"
#include "command.h"
#include "jobs/job_backend.h"
#include "slurm_replies.h"
#include "slurm_settings.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <functional>

class SlurmBackend : public JobBackend
{
    Q_OBJECT
  public:
    struct Timing
    {
        std::chrono::milliseconds pollInterval{3000};
        // squeue waits about 18 s for a controller that does not answer, sbatch 9 s.
        std::chrono::milliseconds commandTimeout{30000};
        std::chrono::milliseconds copyTimeout{600000};
        // Accounting completes its record of an ended job about 2 s after the end.
        std::chrono::milliseconds accountingRetry{1000};
        int accountingTries = 8;
        // sshd turns away connections beyond MaxStartups (10 by default) that have not
        // logged in yet.
        int fetchesAtOnce = 4;
    };

    explicit SlurmBackend(const SlurmSettings &settings, QObject *parent = nullptr);

    // For jobs started from now on; jobs already submitted keep their way there.
    void setSettings(const SlurmSettings &settings);
    // Options every ssh gets before the destination (tests: their own configuration).
    void setSshOptions(const QStringList &options);
    void setTiming(const Timing &timing);

    QString name() const override { return QStringLiteral("slurm"); }
    QString jobLabel(const JobProcess &process) const override;
    void start(const JobRequest &request) override;
    // One job array, where the jobs fit one (arrayProblem()); each job on its own
    // otherwise.
    void startStudy(const QVector<JobRequest> &requests) override;
    Result<StopResult> stop(const JobId &id) override;
    // One scancel of the array when the ids are every task of it still followed.
    std::optional<QString> stopStudy(const QVector<JobId> &ids) override;

    // A job submitted another way than the settings give now (over SSH to another
    // login, or from here while jobs now go over SSH) is not followed: its id is of
    // another cluster.
    std::optional<QString> whyNotFollowed(const JobProcess &process) const override;
    // Its state follows from the next poll, its ending as for any job. A job whose
    // recorded cluster is not the one its commands reach now is not followed: its
    // state becomes unknown, with one warning.
    void attach(const JobRequest &request, const JobProcess &process) override;

    // The squeue runs so far: one per poll and way of reaching the cluster.
    int queuePolls() const { return polls; }

  private:
    struct Job
    {
        JobRequest request;
        ClusterAccess access;
        QString folderThere;    // the job folder as the cluster sees it
        bool copies = false;    // the files go there and back with rsync
        SlurmJobRef ref;        // empty id while sbatch has not answered
        bool arrayTask = false; // submitted as the task of its study row in the study's array
        bool lookedFor = false; // sbatch took it without an id: looked for in the queue
        JobState state = JobState::Preparing;
        QueueEntry lastSeen; // squeue's last word on the job
        bool stopRequested = false;
        bool ending = false; // over; its ending is being gathered
        JobState stateBeforeStop = JobState::Queued;
        bool fetching = false;            // an rsync back is under way
        bool fetchWaiting = false;        // in line for a copy back
        bool fetchAlone = false;          // its copy back with others failed: one of its own
        std::function<void()> afterFetch; // once a copy back begun after the call is done
        int accountingTries = 0;
        bool unanswered = false; // the last poll got no answer from the cluster
        QString warning;         // the trouble last told, so it is told once
    };

    // The way to the cluster the settings give, or the first problem of the settings.
    Result<ClusterAccess> accessFor(const SlurmSettings &settings) const;
    void addJob(const JobRequest &request, const ClusterAccess &access, const QString &folderThere);
    void run(const Command &command, std::chrono::milliseconds timeout,
             std::function<void(const CommandResult &)> done);
    // Copies the folder the jobs' files are in to the cluster where they go by rsync
    // (what: "job folder", "study folder"), then submits them with one sbatch.
    void sendAndSubmit(const QVector<JobId> &ids, const QString &what, const QString &folder,
                       const QString &folderThere, const QStringList &sbatchArguments);
    // Calls then with the name of the cluster the access reaches, asked once per way
    // there (empty when it does not say).
    void withClusterName(const ClusterAccess &access, std::function<void(const QString &)> then);
    void follow(const JobRequest &request, const JobProcess &process, const Job &job);
    // Those of the jobs that are still followed: the others were stopped meanwhile.
    QVector<JobId> stillFollowed(const QVector<JobId> &ids) const;
    void submit(const QVector<JobId> &ids, const QStringList &sbatchArguments);
    // The jobs are Slurm's under the job (a job array for tasks), whose id may not be
    // known yet: each is started, and cancelled where a stop was asked for already.
    void takeSubmitted(const QVector<JobId> &ids, const SlurmJobRef &job);
    JobProcess processOf(const Job &job) const;
    // One squeue for the jobs submitted together whose id is not known.
    void lookFor(const QString &key, const QVector<JobId> &ids);
    // The array whose tasks still followed are exactly these jobs.
    std::optional<SlurmJobRef> wholeArray(const QVector<JobId> &ids) const;
    // One scancel for the jobs, all reached the same way: of their array when they are
    // all of it.
    void cancel(const QVector<JobId> &ids);
    void poll();
    void takeQueueReply(const QList<JobId> &polled, const QueueReply &reply);
    void setState(const JobId &id, JobState state);
    void warn(const JobId &id, const QString &line);
    // Copies the job's folder back (then calls then, if given) once a copy is free.
    void fetch(const JobId &id, std::function<void()> then);
    void startFetches();
    void takeFetch(const QVector<JobId> &ids, const Command &copy, const CommandResult &result);
    void gatherEnding(const JobId &id);
    // One sacct for the ended jobs due, by way of reaching the cluster and cluster name.
    void askAccounting();
    void conclude(const JobId &id, const std::optional<AccountingReply> &record);
    void failToStart(const JobId &id, const QString &reason);
    // The job is no longer followed; its end is told from the event loop.
    void endFromTheEventLoop(const JobId &id, const JobOutcome &outcome);

    SlurmSettings settings;
    QStringList sshOptions;
    Timing timing;
    QHash<JobId, Job> jobs;
    QHash<QString, QString> clusterNames; // by way of reaching the cluster
    QHash<QString, QVector<std::function<void(const QString &)>>> clusterNameWaiters;
    QTimer pollTimer;
    QSet<QString> pollsUnderWay;    // by way of reaching the cluster and cluster name
    QSet<QString> searchesUnderWay; // by way of reaching the cluster, name and folder
    QSet<JobId> accountingDue;      // ended, for the next sacct
    QSet<QString> accountingUnderWay;
    QTimer accountingTimer;   // gathers the endings of one poll
    QVector<JobId> fetchLine; // waiting for a copy back, in order
    QTimer fetchTimer;        // gathers the copies one poll asks for
    int fetchesUnderWay = 0;
    int polls = 0;
};
