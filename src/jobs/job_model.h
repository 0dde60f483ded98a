// The jobs of this run as things: what each was asked to do, where it runs, where it
// is and how it ended. Kept up to date from the backends' signals; the window, the
// progress windows and the history read it and follow its signals.
#pragma once

#include "job_backend.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVector>

#include <optional>

struct JobRecord
{
    JobRequest request;
    QString backend; // JobBackend::name()
    JobState state = JobState::Preparing;
    std::optional<JobOutcome> outcome; // once ended
    JobProcess process;                // once started
    QDateTime created;
    QDateTime started;
    QDateTime ended;
};

class JobModel : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    // Follows the backend's signals for the jobs it runs.
    void watch(JobBackend *backend);

    // A job about to be started on the backend; created now, preparing.
    void add(const JobRequest &request, JobBackend *backend);

    // Null for an id this run does not know.
    const JobRecord *find(const JobId &id) const;
    JobBackend *backendOf(const JobId &id) const { return backends.value(id); }
    QVector<JobId> ids() const { return order; }

  signals:
    void jobAdded(const JobId &id);
    // Its state, process or outcome changed.
    void jobChanged(const JobId &id);
    void jobEnded(const JobId &id);

  private:
    void onStarted(const JobId &id, const JobProcess &process);
    void onStateChanged(const JobId &id, JobState state);
    void onEnded(const JobId &id, const JobOutcome &outcome);

    QHash<JobId, JobRecord> records;
    QHash<JobId, JobBackend *> backends;
    QVector<JobId> order;
};
