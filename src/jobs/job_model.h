// The jobs of this run as things: what each was asked to do, where it runs, where it
// is and how it ended. Kept up to date from the backends' signals; the window, the
// progress windows and the history read it and follow its signals.
#pragma once

#include "common/machine_identity.h"
#include "job_backend.h"
#include "results/report_values.h"
#include "results/result_figures.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QVector>

#include <optional>

struct JobRecord
{
    JobRequest request;
    QString backend; // JobBackend::name()
    JobState state = JobState::Preparing;
    // Once ended: first as the process ended, then as its report tells (outcome_rules.h).
    std::optional<JobOutcome> outcome;
    QString summary;       // the one line that says how it ended, once its report is read
    ResultFigures figures; // likewise
    JobProcess process;    // once started
    // The computer the job was started from, and its start then; empty in records
    // written before it was kept.
    MachineIdentity machine;
    // The program on that computer that follows the job now; unknown in records
    // written before it was kept.
    ProgramIdentity follower;
    QDateTime created;
    QDateTime started;
    QDateTime ended;
};

class JobModel : public QObject
{
    Q_OBJECT
  public:
    explicit JobModel(QObject *parent = nullptr);
    // Waits for the reports still being read.
    ~JobModel() override;

    // Follows the backend's signals for the jobs it runs.
    void watch(JobBackend *backend);

    // A job about to be started on the backend; created now, preparing. A job the model
    // has already (run again) starts over.
    void add(const JobRequest &request, JobBackend *backend);
    // A job an earlier run started, as recorded then, to be followed again on the
    // backend (JobBackend::attach).
    void adopt(const JobRecord &record, JobBackend *backend);

    // Ends a job no backend follows, with what is known of how it ended; its report is
    // read as for any job.
    void markEnded(const JobId &id, const JobOutcome &outcome) { onEnded(id, outcome); }

    // Null for an id this run does not know.
    const JobRecord *find(const JobId &id) const;
    JobBackend *backendOf(const JobId &id) const { return backends.value(id); }
    // Whether the job has ended and its report is still being read: its outcome,
    // summary and figures are not final yet.
    bool readsResultsOf(const JobId &id) const { return reading.contains(id); }
    QVector<JobId> ids() const { return order; }

  signals:
    void jobAdded(const JobId &id);
    // Its state, process or outcome changed.
    void jobChanged(const JobId &id);
    // It has ended and its report has been read: its outcome, summary and figures are
    // final.
    void jobEnded(const JobId &id);

  private:
    void onStarted(const JobId &id, const JobProcess &process);
    void onStateChanged(const JobId &id, JobState state);
    void onEnded(const JobId &id, const JobOutcome &outcome);
    void takeResults(const JobId &id, const JobOutcome &outcome, const ReportValues &report);

    QHash<JobId, JobRecord> records;
    QHash<JobId, JobBackend *> backends;
    QVector<JobId> order;
    QSet<JobId> reading;
    // Reads the reports of ended jobs off the GUI thread.
    QThreadPool reportReads;
};

Q_DECLARE_METATYPE(JobRecord)
