#include "job_model.h"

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
    record.created = QDateTime::currentDateTimeUtc();
    records.insert(request.id, record);
    backends.insert(request.id, backend);
    order.append(request.id);
    emit jobAdded(request.id);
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
    found->started = QDateTime::currentDateTimeUtc();
    emit jobChanged(id);
}

void JobModel::onStateChanged(const JobId &id, JobState state)
{
    const auto found = records.find(id);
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
    emit jobChanged(id);
    emit jobEnded(id);
}
