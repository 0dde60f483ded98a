/*
 * Runs jobs on a Slurm cluster, with the commands of this computer or over SSH, and follows each
 * in the jobs table until ended is emitted. A start writes the scripts, copies the folder where
 * needed and submits; takeSubmitted then records the id and starts the poll timer. poll asks
 * squeue for states and searches by name and folder for jobs whose id is unknown, and attach
 * brings recorded jobs into the same round. A job that is over passes through gatherEnding,
 * askAccounting and conclude, which copies its files back first. Replies arrive later from the
 * event loop, when a job may be gone, so they look ids up again instead of keeping references.
 */
#include "slurm_backend.h"

#include "command_runner.h"
#include "common/paths.h"
#include "common/regular_file.h"
#include "job_script.h"
#include "slurm_states.h"

#include <QFile>

#include <algorithm>
#include <tuple>

namespace {

// rsync names the failing file or connection in its first line; its last one only
// sums up.
QString copyProblem(const Command &command, const CommandResult &result)
{
    // A copy that timed out or crashed did not end by itself, so its error lines may be cut short;
    // the way it ended is told instead.
    if (result.status != CommandResult::Exited)
        return runFailureLine(command, result);
    const QString first = firstErrorLine(result);
    return first.isEmpty() ? QStringLiteral("rsync failed with exit status %1").arg(result.exitCode)
                           : first;
}

// Jobs with the same key can be asked about in one squeue or sacct command. The key also marks a
// command under way, in pollsUnderWay and accountingUnderWay, so that a group has at most one of
// each at a time.
QString pollGroup(const ClusterAccess &access, const SlurmJobRef &ref)
{
    return access.key() + QLatin1Char('|') + ref.cluster;
}

// Where the job's folder is copied back with others in one rsync: its folder there
// and here under the same name, beside the other tasks of its array. Empty for a
// folder copied on its own.
QString fetchPlace(const ClusterAccess &access, const QString &folderThere,
                   const QString &folderHere)
{
    // A joint copy names folders below one parent there and puts them below one parent here, so
    // the names have to agree. /scratch/s/mol3 and /scratch/s/mol4, copied to /home/study/mol3 and
    // /home/study/mol4, share a place.
    if (paths::fileName(folderThere) != paths::fileName(folderHere))
        return {};
    return access.key() + QLatin1Char('\n') + paths::folderPart(folderThere) + QLatin1Char('\n') +
           paths::folderPart(folderHere);
}

// The name and working folder sbatch was given for the job, by which the queue lists
// it: those of its study's array for a task.
std::pair<QString, QString> submittedAs(const JobRequest &request, const QString &folderThere,
                                        bool arrayTask)
{
    // Has to give what sbatch was given, or a job without a known id is never found. For a task
    // whose folder here is /home/study/mol3, the name is "study" and the folder is the parent of
    // its folder on the cluster.
    if (!arrayTask)
        return {slurmJobName(request.jobName, jobScriptName), folderThere};
    return {slurmJobName(paths::fileName(studyFolderOf({request})), arrayScriptName),
            paths::folderPart(folderThere)};
}

std::optional<int> readExitStatusFile(const QString &folder)
{
    // A missing or unreadable file counts as no status. Sixteen bytes are ample for three digits
    // and a line break, so a file of any size is never read whole.
    const Result<RegularFile> file = RegularFile::open(paths::join(folder, exitStatusFileName));
    if (errorOf(file))
        return std::nullopt;
    const Result<QByteArray> bytes = std::get<RegularFile>(file).read(0, 16);
    return errorOf(bytes) ? std::nullopt : readExitStatusText(std::get<QByteArray>(bytes));
}

} // namespace

// The accounting and fetch timers fire once, as soon as control is back in the event loop. Endings
// and copies asked for while one reply is handled are thus gathered first and go out in shared
// commands.
SlurmBackend::SlurmBackend(const SlurmSettings &settings, QObject *parent)
    : JobBackend(parent), settings(settings)
{
    pollTimer.setInterval(timing.pollInterval);
    connect(&pollTimer, &QTimer::timeout, this, &SlurmBackend::poll);
    accountingTimer.setSingleShot(true);
    accountingTimer.setInterval(0);
    connect(&accountingTimer, &QTimer::timeout, this, &SlurmBackend::askAccounting);
    fetchTimer.setSingleShot(true);
    fetchTimer.setInterval(0);
    connect(&fetchTimer, &QTimer::timeout, this, &SlurmBackend::startFetches);
}

// Counts for jobs started from now on: a job keeps the access, the folder and the choice of
// copying it was added with.
void SlurmBackend::setSettings(const SlurmSettings &newSettings)
{
    settings = newSettings;
}

void SlurmBackend::setSshOptions(const QStringList &options)
{
    sshOptions = options;
}

void SlurmBackend::setTiming(const Timing &newTiming)
{
    timing = newTiming;
    pollTimer.setInterval(timing.pollInterval);
}

// The settings are checked before a host or user name from them gets into an ssh command. A
// default ClusterAccess stands for the Slurm commands of this computer.
Result<ClusterAccess> SlurmBackend::accessFor(const SlurmSettings &s) const
{
    if (auto problem = slurmSettingsProblem(s))
        return *problem;
    if (!s.overSsh)
        return ClusterAccess();
    return ClusterAccess::viaSsh({s.host, s.port, s.user}, sshOptions);
}

// The backend is the context of the run, so done is not called once the backend is gone; the
// callbacks here can therefore capture this.
void SlurmBackend::run(const Command &command, std::chrono::milliseconds timeout,
                       std::function<void(const CommandResult &)> done)
{
    CommandRun::start(command, timeout, this, std::move(done));
}

// Registers the job before anything is written or sent, so that later steps find it by its id.
// Without copying, the folder on the cluster is the job folder itself, and the folderThere passed
// in is ignored.
void SlurmBackend::addJob(const JobRequest &request, const ClusterAccess &access,
                          const QString &folderThere)
{
    Job job;
    job.request = request;
    job.access = access;
    job.copies = access.overSsh() && !settings.sharedFilesystem;
    job.folderThere = job.copies ? folderThere : request.jobFolder;
    jobs.insert(request.id, job);
    // A status left by an earlier run in this folder is not this job's.
    QFile::remove(paths::join(request.jobFolder, exitStatusFileName));
}

void SlurmBackend::start(const JobRequest &request)
{
    const JobId id = request.id;
    const Result<ClusterAccess> access = accessFor(settings);
    if (const QString *problem = errorOf(access))
        return failToStart(id, *problem);
    // One folder per job on the cluster: job names repeat, job ids do not.
    addJob(request, std::get<ClusterAccess>(access),
           paths::join(settings.remoteFolder, id.toText()));
    const Job &job = jobs[id];
    if (const auto error = writeJobScript(request, settings, job.folderThere))
        return failToStart(id, *error);
    // A single job takes the same way as an array from here on, as a list of one id. The script
    // has to be in the job folder by now, because the copy sends that folder.
    sendAndSubmit({id}, QStringLiteral("job folder"), request.jobFolder, job.folderThere,
                  sbatchArguments(request.jobName, job.folderThere));
}

void SlurmBackend::startStudy(const QVector<JobRequest> &requests)
{
    // Jobs that do not fit into one array are handed to the base class; the reason is not
    // reported.
    if (arrayProblem(requests))
        return JobBackend::startStudy(requests);
    const Result<ClusterAccess> access = accessFor(settings);
    if (const QString *problem = errorOf(access)) {
        for (const JobRequest &request : requests)
            failToStart(request.id, *problem);
        return;
    }
    const QString studyFolder = studyFolderOf(requests);
    // Named after the study's first job, as a job's own folder there is after the job.
    const bool copies = settings.overSsh && !settings.sharedFilesystem;
    const QString studyThere =
        copies ? paths::join(settings.remoteFolder, requests.first().id.toText()) : studyFolder;
    QVector<JobId> ids;
    for (const JobRequest &request : requests) {
        addJob(request, std::get<ClusterAccess>(access),
               paths::join(studyThere, paths::fileName(request.jobFolder)));
        jobs[request.id].arrayTask = true;
        ids << request.id;
    }
    // The array is submitted as a whole and each task needs its folder, so one file that cannot be
    // written fails all the jobs of the study.
    if (const auto problem = writeArrayFiles(requests, settings, studyThere)) {
        for (const JobId &id : ids)
            failToStart(id, *problem);
        return;
    }
    sendAndSubmit(ids, QStringLiteral("study folder"), studyFolder, studyThere,
                  arraySbatchArguments(paths::fileName(studyFolder), studyThere));
}

// Needs at least one id. The jobs were added together, so the first one's access and copying hold
// for all of them.
void SlurmBackend::sendAndSubmit(const QVector<JobId> &ids, const QString &what,
                                 const QString &folder, const QString &folderThere,
                                 const QStringList &sbatch)
{
    const Job &first = jobs[ids.first()];
    if (!first.copies)
        return submit(ids, sbatch);
    const Command copy = first.access.sendFolder(folder, folderThere);
    run(copy, timing.copyTimeout,
        [this, ids, what, folderThere, sbatch, copy](const CommandResult &result) {
            // Jobs may have been removed while the copy ran. The ones left go on, and with none
            // left nothing is submitted.
            const QVector<JobId> present = stillFollowed(ids);
            if (present.isEmpty())
                return;
            if (!result.succeeded()) {
                const QString reason =
                    QStringLiteral("could not copy the %1 to %2:%3: %4")
                        .arg(what, jobs[present.first()].access.sshDestination().host, folderThere,
                             copyProblem(copy, result));
                for (const JobId &id : present)
                    failToStart(id, reason);
                return;
            }
            // Stopped while on the way: nothing to submit. Once one goes, all go, and the
            // stopped ones are cancelled as soon as they have an id.
            if (std::all_of(present.cbegin(), present.cend(),
                            [this](const JobId &id) { return jobs[id].stopRequested; })) {
                for (const JobId &id : present) {
                    jobs.remove(id);
                    emit ended(id, JobOutcome::stoppedByUser());
                }
                return;
            }
            submit(present, sbatch);
        });
}

QVector<JobId> SlurmBackend::stillFollowed(const QVector<JobId> &ids) const
{
    QVector<JobId> followed;
    for (const JobId &id : ids)
        if (jobs.contains(id))
            followed << id;
    return followed;
}

// Calls then at once when the name is known, otherwise after scontrol has answered, so callers
// must not count on either. An empty name is stored like any other and is not asked for again.
void SlurmBackend::withClusterName(const ClusterAccess &access,
                                   std::function<void(const QString &)> then)
{
    const QString key = access.key();
    if (const auto known = clusterNames.constFind(key); known != clusterNames.cend())
        return then(*known);
    QVector<std::function<void(const QString &)>> &waiting = clusterNameWaiters[key];
    waiting << std::move(then);
    // More than one waiter means that the first has already started scontrol for this key; its
    // reply serves them all.
    if (waiting.size() > 1)
        return;
    const Command command = access.slurmCommand(QStringLiteral("scontrol"), clusterNameArguments());
    run(command, timing.commandTimeout, [this, key](const CommandResult &result) {
        const QString name = readClusterName(result);
        clusterNames.insert(key, name);
        // The name is stored and the list taken out before the waiters run. A waiter that asks
        // again, as submit does, then finds the name known and does not add to the list being
        // walked.
        for (const auto &waiter : clusterNameWaiters.take(key))
            waiter(name);
    });
}

void SlurmBackend::submit(const QVector<JobId> &ids, const QStringList &sbatch)
{
    // The cluster's name goes with each id, which is unique only within it.
    const ClusterAccess access = jobs[ids.first()].access;
    // On the first submission to a cluster this returns here and comes back through the callback.
    // The key is stored by then, even with an empty name, so the second pass goes on to sbatch.
    if (!clusterNames.contains(access.key()))
        return withClusterName(access, [this, ids, sbatch](const QString &) {
            const QVector<JobId> present = stillFollowed(ids);
            if (!present.isEmpty())
                submit(present, sbatch);
        });
    const Command command = jobs[ids.first()].access.slurmCommand(QStringLiteral("sbatch"), sbatch);
    run(command, timing.commandTimeout, [this, ids, command](const CommandResult &result) {
        const QVector<JobId> present = stillFollowed(ids);
        if (present.isEmpty())
            return;
        // A failure to reach the cluster is told apart from an answer of sbatch itself, and only
        // the latter is read as a reply.
        const auto problem = jobs[present.first()].access.reachProblem(command, result);
        const SubmitReply reply =
            problem ? SubmitReply{std::nullopt, false, *problem} : readSbatchReply(result);
        if (!reply.accepted) {
            for (const JobId &id : present)
                failToStart(id, reply.error);
            return;
        }
        // Slurm has the job all the same: it runs, and only a job followed can be stopped.
        takeSubmitted(present, reply.job.value_or(SlurmJobRef{}));
        if (!reply.job)
            for (const JobId &id : present)
                warn(id, reply.error + QStringLiteral(": the job is looked for in Slurm's queue "
                                                      "by its name and folder"));
    });
}

// Called once after sbatch, and a second time from lookFor when the first call had no id to
// record. An empty id marks the jobs as lookedFor, which makes poll search for them.
void SlurmBackend::takeSubmitted(const QVector<JobId> &ids, const SlurmJobRef &job)
{
    if (!pollTimer.isActive())
        pollTimer.start();
    QVector<JobId> toCancel;
    QVector<JobProcess> processes;
    QVector<bool> found; // started before, while its id was not known
    for (const JobId &id : ids) {
        Job &each = jobs[id];
        // Has to be noted before lookedFor is overwritten in the next step; the loop with the
        // signals needs the old value.
        found << each.lookedFor;
        each.lookedFor = job.id.isEmpty();
        each.ref = job;
        // Tasks are numbered by study row, so with array id 812 the job of row 3 becomes task 3 of
        // 812.
        if (each.arrayTask)
            each.ref.task = each.request.study.row;
        processes << processOf(each);
        // The stop was asked for before there was an id to give to scancel, so it is carried out
        // now.
        if (each.stopRequested && !job.id.isEmpty())
            toCancel << id;
    }
    if (!toCancel.isEmpty())
        cancel(toCancel);
    // The signals last: a receiver may stop a job at once, this one or another. A job
    // found is told its state even when it stays (stopping): that names it anew.
    const JobState state = job.id.isEmpty() ? JobState::Submitted : JobState::Queued;
    // Works from copies in ids and processes and looks each job up after started was emitted,
    // because a receiver may have changed the table by then.
    for (int i = 0; i < ids.size(); ++i) {
        emit started(ids[i], processes[i]);
        const auto it = jobs.find(ids[i]);
        if (it == jobs.end())
            continue;
        const JobState now = it->stopRequested ? JobState::Stopping : state;
        if (now == it->state && !found[i])
            continue;
        it->state = now;
        emit stateChanged(ids[i], now);
    }
}

// What a later session needs to take the job up again through attach: the id, the cluster's name
// and, over SSH, the place. Without SSH the location stays empty, and attach then uses the job's
// own folder.
JobProcess SlurmBackend::processOf(const Job &job) const
{
    JobProcess process;
    process.schedulerJobId = job.ref.toText();
    process.cluster = clusterNames.value(job.access.key());
    if (job.access.overSsh())
        process.location = remoteLocationText(job.access.sshDestination(), job.folderThere);
    return process;
}

// One search serves all jobs with the same key, which for an array means all its tasks, so the
// first job's name and folder stand for the rest.
void SlurmBackend::lookFor(const QString &key, const QVector<JobId> &ids)
{
    const Job &first = jobs[ids.first()];
    const std::pair<QString, QString> place =
        submittedAs(first.request, first.folderThere, first.arrayTask);
    const ClusterAccess access = first.access;
    const Command command =
        access.slurmCommand(QStringLiteral("squeue"), squeueSearchArguments(place.first));
    // Keeps poll from starting a second search for the same key while this one runs. The callback
    // takes it out before any of its returns, or the jobs would never be searched for again.
    searchesUnderWay.insert(key);
    run(command, timing.commandTimeout,
        [this, key, ids, place, access, command](const CommandResult &result) {
            searchesUnderWay.remove(key);
            QVector<JobId> present;
            for (const JobId &id : ids) {
                const auto it = jobs.constFind(id);
                if (it != jobs.cend() && it->lookedFor)
                    present << id;
            }
            if (present.isEmpty())
                return;
            const auto problem = access.reachProblem(command, result);
            const SearchReply reply = problem ? SearchReply{std::nullopt, *problem}
                                              : readSqueueSearch(result, place.first, place.second);
            if (!reply.error.isEmpty()) {
                for (const JobId &id : present)
                    warn(id, QStringLiteral("The cluster does not answer, so the job is not "
                                            "found yet: ") +
                                 reply.error);
                return;
            }
            if (!reply.id)
                return; // not listed yet, or not alone: asked again at the next poll
            // The search gives the id without a task number; takeSubmitted fills in each array
            // task's row.
            takeSubmitted(present, SlurmJobRef{*reply.id, {}, -1});
        });
}

// A record that cannot be used ends the job with an unknown outcome and the reason, told from the
// event loop. Otherwise the job is rebuilt from the record and handed to follow.
void SlurmBackend::attach(const JobRequest &request, const JobProcess &process)
{
    const JobId id = request.id;
    const auto ref = SlurmJobRef::fromRecord(process.schedulerJobId);
    const auto gone = [this, id](const QString &why) {
        endFromTheEventLoop(id, {JobOutcome::Unknown, -1, 0, why});
    };
    if (!ref)
        return gone(QStringLiteral("\"%1\" is not a Slurm job id").arg(process.schedulerJobId));
    Job job;
    job.request = request;
    job.ref = *ref;
    job.arrayTask = ref->task >= 0;
    // A record written before the id was known has an empty one; the job is then searched for by
    // name and folder, as after its submission.
    job.lookedFor = ref->id.isEmpty();
    job.folderThere = request.jobFolder;
    if (!process.location.isEmpty()) {
        // A record is anybody's file: what it names reaches ssh and rsync only as the
        // settings would let it.
        const auto remote = readRemoteLocation(process.location);
        if (!remote)
            return gone(QStringLiteral("\"%1\" is not a place a Slurm job was submitted from")
                            .arg(process.location));
        const Result<ClusterAccess> access = ClusterAccess::viaSsh(remote->first, sshOptions);
        if (const QString *problem = errorOf(access))
            return gone(QStringLiteral("the job's recorded place %1 is refused: %2")
                            .arg(process.location, *problem));
        job.access = std::get<ClusterAccess>(access);
        job.folderThere = remote->second;
        // A job that was not copied is recorded with its own folder as the place, so only a
        // different path means that files have to be fetched.
        job.copies = job.folderThere != request.jobFolder;
    }
    if (process.cluster.isEmpty())
        return follow(request, process, job);
    // Nothing of the job is asked or cancelled before its cluster is known to be this.
    withClusterName(job.access, [this, request, process, job](const QString &name) {
        // An empty name could not be compared, so it does not hold the job back. With another
        // cluster's name the job never enters the table: it is not polled, and stop answers
        // NotRunning for it.
        if (name.isEmpty() || name == process.cluster)
            return follow(request, process, job);
        emit stateChanged(request.id, JobState::Unknown);
        emit warning(request.id,
                     QStringLiteral("Slurm job %1 was submitted to the cluster %2, and the Slurm "
                                    "commands now reach %3: it is not followed")
                         .arg(process.schedulerJobId, process.cluster, name));
    });
}

void SlurmBackend::follow(const JobRequest &request, const JobProcess &process, const Job &job)
{
    const JobId id = request.id;
    // The job is in the table at once, so it can be stopped right after attach returns, while
    // started is emitted only from the event loop.
    jobs.insert(id, job);
    QMetaObject::invokeMethod(
        this,
        [this, id, process] {
            emit started(id, process);
            const auto it = jobs.constFind(id);
            if (it != jobs.cend() && it->lookedFor)
                setState(id, JobState::Submitted);
        },
        Qt::QueuedConnection);
    if (!pollTimer.isActive())
        pollTimer.start();
    // Asks for the state soon instead of after a whole poll interval.
    QTimer::singleShot(0, this, &SlurmBackend::poll);
}

QString SlurmBackend::jobLabel(const JobProcess &process) const
{
    const auto ref = SlurmJobRef::fromRecord(process.schedulerJobId);
    if (ref && ref->id.isEmpty())
        return QStringLiteral("Slurm job, id not known yet");
    return QStringLiteral("Slurm job %1").arg(process.schedulerJobId);
}

// Only asks for the stop. The job stays in the table until squeue shows it over, and asking again
// meanwhile starts no second scancel. A job already being concluded counts as not running.
Result<JobBackend::StopResult> SlurmBackend::stop(const JobId &id)
{
    const auto it = jobs.find(id);
    if (it == jobs.end() || it->ending)
        return StopResult::NotRunning;
    if (it->stopRequested)
        return StopResult::Requested;
    it->stopRequested = true;
    // Put back if scancel fails, so it has to be saved before the state becomes Stopping.
    it->stateBeforeStop = it->state;
    // A job still on its way to the cluster is cancelled as soon as it has an id.
    if (!it->ref.id.isEmpty())
        cancel({id});
    setState(id, JobState::Stopping);
    return StopResult::Requested;
}

std::optional<QString> SlurmBackend::stopStudy(const QVector<JobId> &ids)
{
    QVector<JobId> live;
    for (const JobId &id : ids) {
        const auto it = jobs.constFind(id);
        if (it != jobs.cend() && !it->ending)
            live << id;
    }
    if (live.isEmpty())
        return std::nullopt;
    // With all live tasks of an array named, one scancel does; anything else is left to the base
    // class.
    if (!wholeArray(live))
        return JobBackend::stopStudy(ids);
    for (const JobId &id : live) {
        Job &job = jobs[id];
        // A job already being stopped is passed over, since its stateBeforeStop would otherwise be
        // overwritten with Stopping.
        if (std::exchange(job.stopRequested, true))
            continue;
        job.stateBeforeStop = job.state;
        setState(id, JobState::Stopping);
    }
    cancel(live);
    return std::nullopt;
}

// Gives the array's id without a task when cancelling it stops just the jobs named. With tasks 0
// to 3 of array 812 followed, all four ids give 812; ids 0 to 2 give nothing while task 3 is live,
// and 812 again once it is ending.
std::optional<SlurmJobRef> SlurmBackend::wholeArray(const QVector<JobId> &ids) const
{
    const auto first = jobs.constFind(ids.value(0));
    if (first == jobs.cend() || first->ref.id.isEmpty() || first->ref.task < 0)
        return std::nullopt;
    const SlurmJobRef array{first->ref.id, first->ref.cluster, -1};
    const QString way = first->access.key();
    const auto ofArray = [&](const Job &job) {
        return job.ref.task >= 0 && job.ref.id == array.id && job.ref.cluster == array.cluster &&
               job.access.key() == way;
    };
    const QSet<JobId> named(ids.cbegin(), ids.cend());
    for (const JobId &id : ids) {
        const auto it = jobs.constFind(id);
        if (it == jobs.cend() || !ofArray(*it))
            return std::nullopt;
    }
    for (auto it = jobs.cbegin(); it != jobs.cend(); ++it)
        if (!it->ending && ofArray(*it) && !named.contains(it.key()))
            return std::nullopt;
    return array;
}

// The jobs need a Slurm id and one common way to the cluster, which the callers see to. Success
// changes nothing here; on failure the request is withdrawn and the old state put back, so that
// the stop can be asked for again.
void SlurmBackend::cancel(const QVector<JobId> &ids)
{
    QVector<SlurmJobRef> targets;
    if (const auto array = wholeArray(ids))
        targets << *array;
    else
        for (const JobId &id : ids)
            targets << jobs[id].ref;
    const ClusterAccess access = jobs[ids.first()].access;
    const Command command =
        access.slurmCommand(QStringLiteral("scancel"), scancelArguments(targets));
    run(command, timing.commandTimeout, [this, ids, access, command](const CommandResult &result) {
        auto problem = access.reachProblem(command, result);
        if (!problem)
            problem = readScancelReply(result);
        if (!problem)
            return; // the jobs' states confirm the stop
        for (const JobId &id : ids) {
            const auto it = jobs.find(id);
            if (it == jobs.end() || it->ending)
                continue;
            it->stopRequested = false;
            const JobState before = it->stateBeforeStop;
            setState(id, before);
            warn(id, QStringLiteral("The job could not be stopped: ") + *problem);
        }
    });
}

// Sorts the jobs into those to search for and those to ask about by id. Jobs still being copied or
// submitted, and those being concluded, are in neither.
void SlurmBackend::poll()
{
    QHash<QString, QList<JobId>> groups;
    QHash<QString, QVector<JobId>> searches; // by way of reaching the cluster, name and folder
    for (auto it = jobs.cbegin(); it != jobs.cend(); ++it) {
        if (it->lookedFor) {
            const auto place = submittedAs(it->request, it->folderThere, it->arrayTask);
            searches[it->access.key() + QLatin1Char('\n') + place.first + QLatin1Char('\n') +
                     place.second]
                << it.key();
        } else if (!it->ref.id.isEmpty() && !it->ending) {
            groups[pollGroup(it->access, it->ref)] << it.key();
        }
    }
    if (groups.isEmpty() && searches.isEmpty()) {
        // The timer rests when nothing is left to ask; takeSubmitted and follow start it again.
        pollTimer.stop();
        return;
    }
    for (auto search = searches.cbegin(); search != searches.cend(); ++search)
        if (!searchesUnderWay.contains(search.key()))
            lookFor(search.key(), *search);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        // A cluster slower than the poll interval would otherwise pile up commands for the same
        // jobs.
        if (pollsUnderWay.contains(group.key()))
            continue;
        const Job &first = jobs[group->first()];
        // A job array once, for all its tasks.
        QStringList ids;
        QSet<QString> named;
        for (const JobId &id : *group) {
            const QString &jobId = jobs[id].ref.id;
            if (!named.contains(jobId)) {
                named.insert(jobId);
                ids << jobId;
            }
        }
        const ClusterAccess access = first.access;
        const Command command = access.slurmCommand(
            QStringLiteral("squeue"), squeueArguments(ids, first.ref.clusterOptions()));
        pollsUnderWay.insert(group.key());
        ++polls;
        run(command, timing.commandTimeout,
            [this, key = group.key(), polled = *group, access,
             command](const CommandResult &result) {
                pollsUnderWay.remove(key);
                const auto problem = access.reachProblem(command, result);
                takeQueueReply(polled,
                               problem ? QueueReply{{}, *problem} : readSqueueReply(result));
            });
    }
}

// A reply with an error says nothing about the jobs, so they only become Unknown and stay
// followed. In a reply without one, a job that is missing counts as over.
void SlurmBackend::takeQueueReply(const QList<JobId> &polled, const QueueReply &reply)
{
    for (const JobId &id : polled) {
        auto it = jobs.find(id);
        if (it == jobs.end() || it->ending)
            continue;
        if (!reply.error.isEmpty()) {
            it->unanswered = true;
            setState(id, JobState::Unknown);
            warn(id, QStringLiteral("The cluster does not answer, so the job's state is "
                                    "unknown: ") +
                         reply.error);
            continue;
        }
        if (std::exchange(it->unanswered, false))
            it->warning.clear(); // should it fall silent again, that is told again
        const auto entry = reply.jobs.constFind(it->ref.jobId());
        if (entry == reply.jobs.cend() || isSlurmEndState(entry->state)) {
            // Over, or gone from squeue (ended longer than MinJobAge ago).
            if (entry != reply.jobs.cend())
                it->lastSeen = *entry;
            // Set before anything else is asked, so that later polls, late replies and stop leave
            // the job alone while its ending is gathered.
            it->ending = true;
            gatherEnding(id);
            continue;
        }
        it->lastSeen = *entry;
        const auto state = jobStateForSlurm(entry->state);
        // A Slurm state without a counterpart here leaves the job in the state it was last told.
        if (!state)
            continue;
        if (*state == JobState::Running && it->copies)
            fetch(id, {}); // the report so far, to follow it here
        // Until the job is over, squeue may still list it as running; a requested stop keeps it
        // shown as Stopping.
        setState(id, it->stopRequested ? JobState::Stopping : *state);
    }
}

// Tells only real changes, so callers can set the state at each poll. The job is not touched after
// the signal, whose receiver may have removed it.
void SlurmBackend::setState(const JobId &id, JobState state)
{
    const auto it = jobs.find(id);
    if (it == jobs.end() || it->state == state)
        return;
    it->state = state;
    emit stateChanged(id, state);
}

// The same trouble comes back at each poll and is told once; a different line is told anew.
void SlurmBackend::warn(const JobId &id, const QString &line)
{
    const auto it = jobs.find(id);
    if (it == jobs.end() || it->warning == line)
        return;
    it->warning = line;
    emit warning(id, line);
}

// The job has to be in the table, since jobs[id] would add an empty one. Without then, a call
// during a running copy is dropped, as the next poll asks again; with then, a further copy is
// lined up, and then runs only after that one.
void SlurmBackend::fetch(const JobId &id, std::function<void()> then)
{
    Job &job = jobs[id];
    if (then)
        job.afterFetch = std::move(then);
    // The copy under way may have begun before the job's last words were written.
    if (job.fetchWaiting || (job.fetching && !job.afterFetch))
        return;
    job.fetchWaiting = true;
    fetchLine << id;
    // Once the poll has asked for all its copies, which then go together.
    fetchTimer.start();
}

void SlurmBackend::startFetches()
{
    fetchLine.erase(std::remove_if(fetchLine.begin(), fetchLine.end(),
                                   [this](const JobId &id) { return !jobs.contains(id); }),
                    fetchLine.end());
    // A free slot takes the first job in line that is not being copied, joined by later ones with
    // the same place. An empty place, as for a job marked fetchAlone, is never joined.
    while (fetchesUnderWay < timing.fetchesAtOnce) {
        // Never two copies into one folder at once.
        const auto next = std::find_if(fetchLine.cbegin(), fetchLine.cend(),
                                       [this](const JobId &id) { return !jobs[id].fetching; });
        if (next == fetchLine.cend())
            return;
        const Job &lead = jobs[*next];
        const QString place =
            lead.fetchAlone ? QString()
                            : fetchPlace(lead.access, lead.folderThere, lead.request.jobFolder);
        QVector<JobId> ids;
        QStringList names;
        for (auto it = next; it != fetchLine.cend(); ++it) {
            const Job &job = jobs[*it];
            if (it == next ||
                (!place.isEmpty() && !job.fetching && !job.fetchAlone &&
                 fetchPlace(job.access, job.folderThere, job.request.jobFolder) == place)) {
                ids << *it;
                names << paths::fileName(job.folderThere);
            }
        }
        const Command copy =
            ids.size() == 1 ? lead.access.fetchFolder(lead.folderThere, lead.request.jobFolder)
                            : lead.access.fetchFolders(paths::folderPart(lead.folderThere), names,
                                                       paths::folderPart(lead.request.jobFolder));
        // The line is changed only now: the search above walks it with iterators that a removal
        // would spoil.
        for (const JobId &id : ids) {
            Job &job = jobs[id];
            job.fetchWaiting = false;
            job.fetching = true;
            fetchLine.removeOne(id);
        }
        ++fetchesUnderWay;
        run(copy, timing.copyTimeout,
            [this, ids, copy](const CommandResult &result) { takeFetch(ids, copy, result); });
    }
}

void SlurmBackend::takeFetch(const QVector<JobId> &ids, const Command &copy,
                             const CommandResult &result)
{
    --fetchesUnderWay;
    QVector<std::function<void()>> thens;
    QVector<JobId> again;
    for (const JobId &id : ids) {
        const auto it = jobs.find(id);
        if (it == jobs.end())
            continue;
        it->fetching = false;
        // A newer copy was asked for while this one ran, perhaps for the job's ending. afterFetch
        // stays in place for it, because this copy may lack the last lines written.
        if (it->fetchWaiting)
            continue; // the copy after this one tells
        // One bad folder fails the joint copy for all, so each is lined up again for a copy of its
        // own before anything is reported.
        if (!result.succeeded() && ids.size() > 1) {
            // Which folder failed, each copy of its own says.
            it->fetchAlone = true;
            it->fetchWaiting = true;
            again << id;
            continue;
        }
        it->fetchAlone = false;
        if (!result.succeeded())
            warn(id, QStringLiteral("The job's files could not be copied back from %1:%2, "
                                    "they stay there: %3")
                         .arg(it->access.sshDestination().host, it->folderThere,
                              copyProblem(copy, result)));
        // Taken also after a failed copy: the files stay on the cluster, but the job still has to
        // come to its end.
        if (auto then = std::exchange(it->afterFetch, {}))
            thens << std::move(then);
    }
    // The repeated copies go to the front of the line. The callbacks run last, since they take
    // jobs out of the table and emit ended, whose receivers may start or stop jobs.
    fetchLine = again + fetchLine;
    startFetches();
    for (const auto &then : thens)
        then();
}

void SlurmBackend::gatherEnding(const JobId &id)
{
    jobs[id].accountingTries = 0;
    accountingDue.insert(id);
    accountingTimer.start();
}

// Asks sacct once per group for the jobs due. Jobs whose group has a command under way stay in
// accountingDue, and that command's reply starts the timer again for them.
void SlurmBackend::askAccounting()
{
    QHash<QString, QVector<JobId>> groups;
    for (auto it = accountingDue.begin(); it != accountingDue.end();) {
        const auto job = jobs.constFind(*it);
        if (job == jobs.cend()) {
            it = accountingDue.erase(it);
            continue;
        }
        const QString key = pollGroup(job->access, job->ref);
        if (!accountingUnderWay.contains(key))
            groups[key] << *it;
        ++it;
    }
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        QVector<JobId> &ids = *group;
        // In the order Slurm numbered them, so that the command reads as the study does.
        std::sort(ids.begin(), ids.end(), [this](const JobId &a, const JobId &b) {
            // Ids are text, so the length is compared first: "999" comes before "1000", which
            // plain text order would turn round. Tasks of one array follow by number.
            const SlurmJobRef &x = jobs[a].ref, &y = jobs[b].ref;
            return std::make_tuple(x.id.size(), x.id, x.task) <
                   std::make_tuple(y.id.size(), y.id, y.task);
        });
        QVector<SlurmJobRef> refs;
        for (const JobId &id : ids) {
            accountingDue.remove(id);
            refs << jobs[id].ref;
        }
        const ClusterAccess access = jobs[ids.first()].access;
        const Command command = access.slurmCommand(QStringLiteral("sacct"), sacctArguments(refs));
        accountingUnderWay.insert(group.key());
        run(command, timing.commandTimeout,
            [this, key = group.key(), ids, refs, access, command](const CommandResult &result) {
                accountingUnderWay.remove(key);
                const auto problem = access.reachProblem(command, result);
                const auto replies =
                    problem ? QHash<QString, AccountingReply>() : readSacctReplies(refs, result);
                QVector<JobId> again;
                for (int i = 0; i < ids.size(); ++i) {
                    const auto it = jobs.find(ids[i]);
                    if (it == jobs.end())
                        continue;
                    // ids and refs were filled side by side, so the same index names the same job
                    // in both.
                    AccountingReply reply = replies.value(refs[i].jobId());
                    if (problem) {
                        reply.kind = AccountingReply::Unavailable;
                        reply.error = *problem;
                    }
                    // Accounting can lag behind squeue. With accountingTries at 3, the first two
                    // NotYet replies are followed by another question, and the third concludes the
                    // job without a record.
                    if (reply.kind == AccountingReply::NotYet &&
                        ++it->accountingTries < timing.accountingTries) {
                        again << ids[i];
                        continue;
                    }
                    conclude(ids[i], reply.kind == AccountingReply::Ended ? std::optional(reply)
                                                                          : std::nullopt);
                }
                if (!again.isEmpty())
                    QTimer::singleShot(timing.accountingRetry, this, [this, again] {
                        for (const JobId &id : again)
                            if (jobs.contains(id))
                                accountingDue.insert(id);
                        accountingTimer.start();
                    });
                // Endings that came while this one was under way.
                if (!accountingDue.isEmpty())
                    accountingTimer.start();
            });
    }
}

// Works out the outcome only after the files are back, because the fallback reads job.exit from
// the folder on this computer. Without copying that can happen at once.
void SlurmBackend::conclude(const JobId &id, const std::optional<AccountingReply> &record)
{
    auto finish = [this, id, record] {
        const auto it = jobs.find(id);
        if (it == jobs.end())
            return;
        SlurmEnding ending;
        if (record) {
            ending = {record->state, record->detail, record->exitStatus, record->signal};
        } else {
            // No accounting: squeue's last word where it saw the end, and the status
            // the job's script wrote.
            if (isSlurmEndState(it->lastSeen.state)) {
                ending.state = it->lastSeen.state;
                if (it->lastSeen.reason != QLatin1String("None"))
                    ending.detail = it->lastSeen.reason;
            }
            // -1 stands for no status, as when the script was killed before it could write the
            // file.
            ending.exitStatus = readExitStatusFile(it->request.jobFolder).value_or(-1);
        }
        const JobOutcome outcome = outcomeForSlurmEnding(ending, it->stopRequested);
        // Taken out before the signal, so that a receiver finds the job gone and its id no longer
        // counts in later polls.
        jobs.erase(it);
        emit ended(id, outcome);
    };
    if (jobs[id].copies)
        fetch(id, finish);
    else
        finish();
}

void SlurmBackend::failToStart(const JobId &id, const QString &reason)
{
    endFromTheEventLoop(id, JobOutcome::couldNotStart(reason));
}

// The job leaves the table at once and only the signal waits, so replies still on their way skip
// it.
void SlurmBackend::endFromTheEventLoop(const JobId &id, const JobOutcome &outcome)
{
    jobs.remove(id);
    // Told from the event loop, also when start() or attach() finds the trouble itself.
    QMetaObject::invokeMethod(
        this, [this, id, outcome] { emit ended(id, outcome); }, Qt::QueuedConnection);
}

std::optional<QString> SlurmBackend::whyNotFollowed(const JobProcess &process) const
{
    const auto remote = readRemoteLocation(process.location);
    // An empty destination stands for the Slurm commands of this computer, on both sides, so a
    // single comparison covers local against local, SSH against SSH and a change between the two.
    const SshDestination now = settings.overSsh
                                   ? SshDestination{settings.host, settings.port, settings.user}
                                   : SshDestination{};
    const SshDestination then = remote ? remote->first : SshDestination{};
    if (!process.location.isEmpty() && !remote)
        return std::nullopt; // attach() ends it, saying why the place is none
    if (then == now)
        return std::nullopt;
    const auto where = [](const SshDestination &destination) {
        return destination.host.isEmpty()
                   ? QStringLiteral("with the Slurm commands of this computer")
                   : QStringLiteral("over SSH to %1").arg(remoteLocationText(destination, {}));
    };
    return QStringLiteral("submitted %1, while jobs now go %2").arg(where(then), where(now));
}
