/*
 * Keeps each registered backend beside the kind that made it, in order of registration, and finds
 * both by name. For new jobs, chosen() settles on a name and readyToRun() lets that backend read
 * its settings before handing it out. The backends belong to this object and are deleted with it.
 */
#include "job_backends.h"

#include "where_jobs_run.h"

JobBackends::~JobBackends()
{
    // The backend registered last is deleted first.
    while (!entries.empty()) {
        delete entries.back().backend;
        entries.pop_back();
    }
}

JobBackend *JobBackends::add(const BackendKind &kind)
{
    JobBackend *backend = kind.make();
    // Stored before the signal goes out, so a slot can already find the backend by name.
    entries.push_back({kind, backend});
    emit added(backend);
    return backend;
}

QVector<const BackendKind *> JobBackends::kinds() const
{
    // The pointers lead into `entries` and hold only while those entries stay in place.
    QVector<const BackendKind *> all;
    for (const Entry &entry : entries)
        all << &entry.kind;
    return all;
}

QVector<JobBackend *> JobBackends::backends() const
{
    QVector<JobBackend *> all;
    for (const Entry &entry : entries)
        all << entry.backend;
    return all;
}

JobBackend *JobBackends::backend(const QString &name) const
{
    for (const Entry &entry : entries)
        if (entry.kind.name == name)
            return entry.backend;
    return nullptr;
}

const BackendKind *JobBackends::kind(const QString &name) const
{
    for (const Entry &entry : entries)
        if (entry.kind.name == name)
            return &entry.kind;
    return nullptr;
}

QHash<QString, JobBackend *> JobBackends::byName() const
{
    QHash<QString, JobBackend *> all;
    for (const Entry &entry : entries)
        all.insert(entry.kind.name, entry.backend);
    return all;
}

QString JobBackends::chosen(const QString &settingsFile) const
{
    if (entries.empty())
        return QString();
    QString choice = chosenBackend(settingsFile);
    // The stored choice counts only if it is registered and set up; otherwise the first registered
    // backend is used.
    for (const Entry &entry : entries)
        if (entry.kind.name == choice && (!entry.kind.isSetUp || entry.kind.isSetUp(settingsFile)))
            return choice;
    return entries.front().kind.name;
}

JobBackend *JobBackends::forNewJobs(const QString &settingsFile) const
{
    return readyToRun(chosen(settingsFile), settingsFile);
}

JobBackend *JobBackends::readyToRun(const QString &name, const QString &settingsFile) const
{
    const BackendKind *named = kind(name);
    if (!named)
        return nullptr;
    JobBackend *newJobs = backend(named->name);
    // Done at each request, so a changed settings file reaches the backend before its next jobs.
    if (named->readSettings)
        named->readSettings(*newJobs, settingsFile);
    return newJobs;
}
