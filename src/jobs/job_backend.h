// Where jobs run, behind one interface: the window starts and stops jobs through a
// backend and learns from its signals where each job is and how it ended. A backend
// for another kind of machine (a scheduler, a remote host) plugs in here.
#pragma once

#include "common/result.h"
#include "job_id.h"
#include "job_request.h"
#include "job_state.h"

#include <QObject>
#include <QVector>

#include <optional>

// How a started job is found again, also after a restart of the program: the local
// shell's process id with its start time (a reused id has another), or the id a
// scheduler gave the job and where the job was submitted from.
struct JobProcess
{
    qint64 pid = 0;
    quint64 startTime = 0; // clock ticks after boot, as /proc/<pid>/stat gives it
    QString schedulerJobId;
    // For a job submitted on another machine (over SSH): that machine and the job's
    // folder there, as the backend writes it; empty for a job submitted from here.
    QString location;
    // For a scheduler's job: the name of the cluster that gave its id, which ids are
    // only unique within.
    QString cluster;
};

class JobBackend : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    // Stored with each job: "local", "slurm".
    virtual QString name() const = 0;

    // The job as its backend knows it, for the job's row: "Slurm job 4182", "process
    // 30512".
    virtual QString jobLabel(const JobProcess &process) const = 0;

    // Whether a started job's row leaves "Running jobs" through the backend's own report
    // (the job_finished carrier) rather than through ended().
    virtual bool endsReachTheListThemselves() const { return false; }

    // Starts a job whose folder prepareJobFolder() has made. Either started() or, when
    // the job cannot start, ended() with CouldNotStart and the reason follows: at once,
    // or later for a backend that has to ask another program. The window prints it.
    virtual void start(const JobRequest &request) = 0;

    // Starts the jobs of one study (each request's StudyPlace names it), in the study's
    // row order, with what start() promises for each. By default each goes through
    // start(); a backend that hands a study over as one (a scheduler's job array)
    // overrides this.
    virtual void startStudy(const QVector<JobRequest> &requests);

    // Why a job an earlier run started is not this backend's to follow as it is set up
    // now (another cluster, another way there): such a job is left as the history has
    // it, for a run set up as it was. Nothing when it may be followed.
    virtual std::optional<QString> whyNotFollowed(const JobProcess &) const { return std::nullopt; }

    // Follows a job that an earlier run of the program started, found by what started()
    // gave then. When it may still be there, started() comes again and its states and
    // end follow as for a new job; a job that is gone ends at once with an Unknown
    // outcome, to be told from its files.
    virtual void attach(const JobRequest &request, const JobProcess &process) = 0;

    // What a stop did at once.
    enum class StopResult {
        Stopped,    // the job's processes have ended; ended() with StoppedByUser follows
        Requested,  // the stop is under way (a scheduler confirms it); ended() follows
        NotRunning, // nothing to stop: the job has ended or is unknown
    };

    // Ends the job early: what the stop did at once, or the line that says why it could
    // not be done.
    virtual Result<StopResult> stop(const JobId &id) = 0;

    // Ends every job of one study that still waits or runs: by default each through
    // stop(); a backend that can stop them as one does so. The first line that says why
    // a stop could not be done; nothing when all went.
    virtual std::optional<QString> stopStudy(const QVector<JobId> &ids);

  signals:
    // Every signal is delivered on the thread the backend lives on (the GUI thread).
    // started() comes again when more of the process is known later (a scheduler's id
    // found after the job was handed over without one).
    void started(const JobId &id, const JobProcess &process);
    void stateChanged(const JobId &id, JobState state);
    void ended(const JobId &id, const JobOutcome &outcome);
    // Something to tell the chemist about a job that goes on: the scheduler does not
    // answer, its files could not be copied back yet. One line, sent once when the
    // trouble starts.
    void warning(const JobId &id, const QString &line);
};

Q_DECLARE_METATYPE(JobProcess)
