#include "reattach.h"

#include "jobs/where_jobs_run.h"

Reattach chooseReattach(const JobRecord &record, const MachineIdentity &here, bool followerRuns)
{
    const MachineIdentity &started = record.machine;
    if (!started.isKnown())
        return Reattach::Follow;
    if (started.host != here.host)
        return Reattach::LeaveAlone;
    // Process ids name the same programs only within one start of the computer. A job
    // the other program follows would otherwise be followed twice, and a study's
    // waiting job started twice, in one folder.
    if (started.bootId == here.bootId && followerRuns)
        return Reattach::LeaveAlone;
    // A scheduler's job runs on its cluster, whatever became of this computer; a
    // study's job that only waited here starts as it would have.
    const bool hadAProcessHere = record.backend == localBackendName &&
                                 (record.process.pid > 0 || record.state != JobState::Waiting);
    if (started.bootId != here.bootId && hadAProcessHere)
        return Reattach::EndRestarted;
    return Reattach::Follow;
}

QVector<JobRecord> reattachJobs(const QVector<JobRecord> &unfinished, JobModel *model,
                                const QHash<QString, JobBackend *> &backends)
{
    const MachineIdentity here = thisMachine();
    QVector<JobRecord> taken;
    for (const JobRecord &record : unfinished) {
        if (model->find(record.request.id))
            continue;
        const bool followerRuns = record.follower.isKnown() && record.follower != thisProgram() &&
                                  stillRuns(record.follower);
        const Reattach choice = chooseReattach(record, here, followerRuns);
        JobBackend *backend = backends.value(record.backend);
        if (choice == Reattach::LeaveAlone ||
            (backend && choice == Reattach::Follow && backend->whyNotFollowed(record.process)))
            continue;
        taken.append(record);
        if (!backend || choice == Reattach::EndRestarted) {
            model->adopt(record, nullptr);
            model->markEnded(record.request.id,
                             backend ? JobOutcome{JobOutcome::Unknown, -1, 0,
                                                  QStringLiteral("the computer restarted")}
                                     : JobOutcome());
            continue;
        }
        model->adopt(record, backend);
        backend->attach(record.request, record.process);
    }
    return taken;
}
