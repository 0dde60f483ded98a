// The Slurm backend against the real local cluster, app-less with an event loop: a
// real xtb optimization from queued to completed, a job xtb fails, a stop, a time
// limit, an sbatch error, a job sbatch took without printing its id, found by its
// name and folder, twenty jobs under one poll, a controller that stops answering and
// comes back, and jobs Slurm has forgotten, finished from their files. The harness
// runs these once with accounting and once without.

#include "slurm/job_script.h"
#include "slurm/slurm_backend.h"
#include "slurm_test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace slurmtest;

Q_DECLARE_METATYPE(JobOutcome::Kind)

namespace {

SlurmBackend::Timing quickTiming()
{
    SlurmBackend::Timing timing;
    timing.pollInterval = std::chrono::milliseconds(500);
    return timing;
}

SlurmSettings onCluster()
{
    SlurmSettings settings;
    return settings;
}

// Hours of MD for water.
XtbRun longMd()
{
    return moleculeDynamics(QStringLiteral("100000"));
}

} // namespace

class TestSlurmBackend : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void waterOptimizationCompletes();
    void xtbFailureEndsFailed();
    void stopEndsEveryProcess();
    void timeLimitGivesTimeout();
    void sbatchErrorIsTheReason();
    void jobWithoutAnIdIsFoundByNameAndFolder_data();
    void jobWithoutAnIdIsFoundByNameAndFolder();
    void twentyJobsShareEachPoll();
    void silentControllerMakesTheStateUnknown();
    void forgottenJobsEndFromTheirFiles_data();
    void forgottenJobsEndFromTheirFiles();
    void jobOfAnotherClusterIsNotFollowed();
    void cleanupTestCase();

  private:
    QTemporaryDir root;
};

void TestSlurmBackend::initTestCase()
{
    SKIP_WITHOUT_CLUSTER();
    QVERIFY(root.isValid());
    qInfo("accounting: %s", accountingOn() ? "on (sacct)" : "off (squeue and the job's files)");
}

// Names with quotes and $(...) go to Slurm as arguments and into job.sh as one word.
void TestSlurmBackend::waterOptimizationCompletes()
{
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const QString jobName = QStringLiteral("water 'opt' $(touch pwned)");
    const JobRequest request =
        prepareJob(root.filePath(QStringLiteral("my molecules")), jobName, optimization());

    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 120000));
    const JobOutcome outcome = record.outcomes[request.id];
    QVERIFY2(outcome.kind == JobOutcome::Completed, qPrintable(described(outcome)));
    QCOMPARE(outcome.exitStatus, 0);

    const QString jobId = record.started[request.id].schedulerJobId;
    QVERIFY2(SlurmJobRef::fromText(jobId), qPrintable(jobId));
    QCOMPARE(record.started[request.id].location, QString());
    // The local cluster's name, which its ids are unique within.
    QCOMPARE(record.started[request.id].cluster, QStringLiteral("local"));
    const QStringList states = record.stateNames(request.id);
    QVERIFY2(states == QStringList({"queued", "running"}) || states == QStringList({"queued"}),
             qPrintable(states.join(' ')));
    QVERIFY(record.warnings.isEmpty());

    const auto inFolder = [&](const QString &name) {
        return readFile(paths::join(request.jobFolder, name));
    };
    QVERIFY(inFolder(jobName + ".out").contains("GEOMETRY OPTIMIZATION CONVERGED"));
    QVERIFY(inFolder(jobName + ".out").contains("TOTAL ENERGY"));
    QVERIFY(inFolder(errorFileName(jobName)).contains("normal termination of xtb"));
    QCOMPARE(inFolder(exitStatusFileName), QByteArray("0\n"));
    QVERIFY(QFile::exists(paths::join(request.jobFolder, "slurm-" + jobId + ".out")));
    QVERIFY(!QFile::exists(root.filePath("pwned")));
    QVERIFY(!QFile::exists(paths::join(request.jobFolder, "pwned")));
    // Slurm shows the name as it was typed.
    QCOMPARE(runToEnd("squeue", {"-h", "-t", "all", "-j", jobId, "-o", "%j"}).out.trimmed(),
             jobName);
}

// A process-level failure: the exit status; xtb's own reason is read from the report
// and the error file by the outcome rules that every backend shares.
void TestSlurmBackend::xtbFailureEndsFailed()
{
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request =
        prepareJob(root.filePath("failing"), "bad solvent", {"--alpb notasolvent ", {}});

    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 120000));
    const JobOutcome outcome = record.outcomes[request.id];
    QVERIFY2(outcome.kind == JobOutcome::Failed, qPrintable(described(outcome)));
    QCOMPARE(outcome.exitStatus, 1);
    QVERIFY(!outcome.succeeded());
    QVERIFY(readFile(paths::join(request.jobFolder, errorFileName(request.jobName)))
                .contains("abnormal termination of xtb"));
}

void TestSlurmBackend::stopEndsEveryProcess()
{
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = prepareJob(root.filePath("stop"), "long md", longMd());
    backend.start(request);
    QVERIFY(record.waitForState(request.id, JobState::Running, 60000));
    QVERIFY(QTest::qWaitFor([&] { return xtbRunsIn(request.jobFolder); }, 30000));

    QCOMPARE(backend.stop(request.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::Requested));
    QCOMPARE(backend.stop(request.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::Requested));
    QVERIFY(record.waitForEnd(request.id, 60000));
    const JobOutcome outcome = record.outcomes[request.id];
    QVERIFY2(outcome.kind == JobOutcome::StoppedByUser, qPrintable(described(outcome)));
    QVERIFY(record.stateNames(request.id).contains("stopping"));
    QVERIFY2(QTest::qWaitFor([&] { return processesIn(request.jobFolder).isEmpty(); }, 5000),
             qPrintable(QString::number(processesIn(request.jobFolder).size())));
    QCOMPARE(backend.stop(request.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::NotRunning));
}

// Slurm looks at time limits about every 30 s: this takes up to about 90 s.
void TestSlurmBackend::timeLimitGivesTimeout()
{
    SlurmSettings settings = onCluster();
    settings.timeLimit = QStringLiteral("1");
    SlurmBackend backend(settings);
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = prepareJob(root.filePath("timeout"), "one minute", longMd());
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 180000));
    const JobOutcome outcome = record.outcomes[request.id];
    QVERIFY2(outcome.kind == JobOutcome::TimedOut, qPrintable(described(outcome)));
    QCOMPARE(describeOutcome(outcome), QStringLiteral("timeout: the time limit was reached"));
    QVERIFY(QTest::qWaitFor([&] { return processesIn(request.jobFolder).isEmpty(); }, 60000));
}

void TestSlurmBackend::sbatchErrorIsTheReason()
{
    SlurmSettings settings = onCluster();
    settings.partition = QStringLiteral("nosuch");
    SlurmBackend backend(settings);
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = prepareJob(root.filePath("partition"), "bad partition");
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 60000));
    const JobOutcome outcome = record.outcomes[request.id];
    QCOMPARE(outcome.kind, JobOutcome::CouldNotStart);
    QCOMPARE(outcome.detail, QStringLiteral("sbatch: invalid partition specified: nosuch; Batch "
                                            "job submission failed: Invalid partition name "
                                            "specified"));
    QVERIFY(!record.started.contains(request.id));
    // Nothing is lost: the job folder keeps what was written.
    QVERIFY(readFile(paths::join(request.jobFolder, jobScriptName))
                .contains("#SBATCH --partition=nosuch"));
}

void TestSlurmBackend::jobWithoutAnIdIsFoundByNameAndFolder_data()
{
    QTest::addColumn<bool>("stopAtOnce");
    QTest::newRow("followed to its end") << false;
    QTest::newRow("stopped before it is found") << true;
}

// sbatch submits but prints nothing: the job is no "could not start", it is found in
// the queue and followed; a stop asked for before cancels it once found.
void TestSlurmBackend::jobWithoutAnIdIsFoundByNameAndFolder()
{
    QFETCH(bool, stopAtOnce);
    const QString place = stopAtOnce ? "stopped" : "followed";
    // A namesake in another folder, queued first and held there, is not the job.
    const QString elsewhere = root.filePath("elsewhere/" + place);
    QVERIFY(QDir().mkpath(elsewhere));
    const Finished namesake = runToEnd("sbatch", {"--parsable", "--hold", "--job-name=no id",
                                                  "--chdir=" + elsewhere, "--wrap=true"});
    QCOMPARE(namesake.exitCode, 0);
    const auto cancelNamesake = qScopeGuard([&] { runToEnd("scancel", {namesake.out.trimmed()}); });
    const QString logs = root.filePath("silent sbatch/" + place);
    QVERIFY(QDir().mkpath(logs));
    CommandLog sbatch(logs, QStringLiteral("sbatch"), CommandLog::Output::Dropped);
    SqueueLog squeue(logs);
    QVERIFY(sbatch.isReady() && squeue.isReady());

    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = prepareJob(root.filePath("without id/" + place), "no id",
                                          stopAtOnce ? longMd() : singlePoint());
    QStringList firstIds;
    std::optional<Result<JobBackend::StopResult>> stopped;
    connect(&backend, &JobBackend::started, this, [&](const JobId &id, const JobProcess &process) {
        firstIds << process.schedulerJobId;
        if (stopAtOnce && !stopped)
            stopped = backend.stop(id);
    });
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 120000));

    QCOMPARE(sbatch.calls().size(), 1);
    QCOMPARE(firstIds.value(0), QStringLiteral("?"));
    QCOMPARE(record.warnings[request.id],
             QStringList{"sbatch printed no job id: the job is looked for in Slurm's queue by "
                         "its name and folder"});
    const QString jobId = record.started[request.id].schedulerJobId;
    QVERIFY2(SlurmJobRef::fromText(jobId), qPrintable(firstIds.join(' ')));
    QCOMPARE(runToEnd("squeue", {"-h", "-t", "all", "-j", jobId, "-o", "%j|%Z|%T"}).out.trimmed(),
             "no id|" + request.jobFolder + (stopAtOnce ? "|CANCELLED" : "|COMPLETED"));
    QVERIFY(!squeue.polls().filter(" --name=no id ").isEmpty());
    const JobOutcome outcome = record.outcomes[request.id];
    if (stopAtOnce) {
        QCOMPARE(stopped,
                 std::optional(Result<JobBackend::StopResult>(JobBackend::StopResult::Requested)));
        QCOMPARE(record.stateNames(request.id).value(0), QStringLiteral("stopping"));
        QVERIFY2(outcome.kind == JobOutcome::StoppedByUser, qPrintable(described(outcome)));
        QVERIFY(QTest::qWaitFor([&] { return processesIn(request.jobFolder).isEmpty(); }, 60000));
    } else {
        QCOMPARE(record.stateNames(request.id).value(0), QStringLiteral("submitted"));
        QVERIFY2(outcome.kind == JobOutcome::Completed, qPrintable(described(outcome)));
        QVERIFY(readFile(paths::join(request.jobFolder, "no id.out")).contains("TOTAL ENERGY"));
    }
}

// A squeue that writes down its arguments before it answers shows every poll.
void TestSlurmBackend::twentyJobsShareEachPoll()
{
    SqueueLog squeue(root.path());
    QVERIFY(squeue.isReady());

    SlurmBackend backend(onCluster());
    SlurmBackend::Timing timing;
    timing.pollInterval = std::chrono::milliseconds(1000);
    backend.setTiming(timing);
    BackendRecord record(backend);
    QList<JobRequest> requests;
    for (int i = 0; i < 20; ++i) {
        requests << prepareJob(root.filePath("twenty"), QStringLiteral("sp %1").arg(i));
        backend.start(requests.last());
    }
    QElapsedTimer clock;
    clock.start();
    QVERIFY(QTest::qWaitFor([&] { return record.outcomes.size() == 20; }, 240000));
    const qint64 elapsed = clock.elapsed();
    for (const JobRequest &request : requests)
        QVERIFY2(record.outcomes[request.id].kind == JobOutcome::Completed,
                 qPrintable(described(record.outcomes[request.id])));

    const QStringList polls = squeue.polls();
    QCOMPARE(polls.size(), backend.queuePolls());
    QVERIFY2(polls.size() <= elapsed / 1000 + 1,
             qPrintable(QStringLiteral("%1 polls in %2 ms").arg(polls.size()).arg(elapsed)));
    // Once all are submitted, one squeue names all twenty.
    QVERIFY2(squeue.onePollAskedFor(20), qPrintable(polls.join('\n')));
}

// The backend's commands read a configuration that names a port where nothing
// listens, then the real one again: the cluster itself goes on untouched.
void TestSlurmBackend::silentControllerMakesTheStateUnknown()
{
    ControllerSwitch controller(root.path());
    QVERIFY(controller.isReady());

    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = prepareJob(root.filePath("silent"), "silent", longMd());
    backend.start(request);
    QVERIFY(record.waitForState(request.id, JobState::Running, 60000));

    QVERIFY(controller.silence());
    QVERIFY(record.waitForState(request.id, JobState::Unknown, 30000));
    QCOMPARE(record.warnings[request.id].size(), 1);
    QCOMPARE(record.warnings[request.id].first(),
             QStringLiteral("The cluster does not answer, so the job's state is unknown: "
                            "slurm_load_jobs error: Unable to contact slurm controller (connect "
                            "failure)"));
    // Polls go one at a time: once two more have begun, the first of them has had its
    // answer from the silent controller.
    const int polls = backend.queuePolls();
    QTRY_VERIFY2_WITH_TIMEOUT(backend.queuePolls() > polls + 1, "polling goes on", 30000);
    QVERIFY(!record.outcomes.contains(request.id));
    QCOMPARE(record.warnings[request.id].size(), 1); // told once

    QVERIFY(controller.answer());
    QVERIFY(record.waitForState(request.id, JobState::Running, 30000));
    QCOMPARE(backend.stop(request.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::Requested));
    QVERIFY(record.waitForEnd(request.id, 60000));
    QCOMPARE(record.outcomes[request.id].kind, JobOutcome::StoppedByUser);
}

void TestSlurmBackend::forgottenJobsEndFromTheirFiles_data()
{
    QTest::addColumn<QByteArray>("exitFile"); // empty: none
    QTest::addColumn<JobOutcome::Kind>("kind");
    QTest::addColumn<int>("exitStatus");
    QTest::newRow("xtb exited 0") << QByteArray("0\n") << JobOutcome::Completed << 0;
    QTest::newRow("xtb exited 1") << QByteArray("1\n") << JobOutcome::Failed << 1;
    QTest::newRow("no exit status") << QByteArray() << JobOutcome::Unknown << -1;
}

// An id no Slurm job has had: squeue and sacct know nothing of it, as of a job that
// ended long before the program was started again.
void TestSlurmBackend::forgottenJobsEndFromTheirFiles()
{
    QFETCH(QByteArray, exitFile);
    QFETCH(JobOutcome::Kind, kind);
    QFETCH(int, exitStatus);
    SlurmBackend backend(onCluster());
    SlurmBackend::Timing timing = quickTiming();
    timing.accountingRetry = std::chrono::milliseconds(200);
    timing.accountingTries = 3;
    backend.setTiming(timing);
    BackendRecord record(backend);
    const JobRequest request = prepareJob(root.filePath("forgotten"),
                                          QStringLiteral("old %1").arg(QTest::currentDataTag()));
    if (!exitFile.isEmpty())
        QVERIFY(writeFile(paths::join(request.jobFolder, exitStatusFileName), exitFile));
    JobProcess process;
    process.schedulerJobId = QStringLiteral("987654321");
    backend.attach(request, process);
    QVERIFY(record.waitForEnd(request.id, 30000));
    const JobOutcome outcome = record.outcomes[request.id];
    QVERIFY2(outcome.kind == kind, qPrintable(described(outcome)));
    QCOMPARE(outcome.exitStatus, exitStatus);
}

// A record of a job of another cluster, whose id this one's commands would take for a
// job of their own: it is neither asked about nor cancelled, and says why.
void TestSlurmBackend::jobOfAnotherClusterIsNotFollowed()
{
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    SqueueLog squeue(root.filePath(QStringLiteral("another cluster's")));
    QVERIFY(squeue.isReady());
    const JobRequest request = prepareJob(root.filePath("another"), QStringLiteral("theirs"));
    JobProcess process;
    process.schedulerJobId = QStringLiteral("1");
    process.cluster = QStringLiteral("elsewhere");
    backend.attach(request, process);
    QVERIFY(record.waitForState(request.id, JobState::Unknown, 30000));
    QCOMPARE(record.warnings[request.id],
             QStringList{"Slurm job 1 was submitted to the cluster elsewhere, and the Slurm "
                         "commands now reach local: it is not followed"});
    QVERIFY(!record.started.contains(request.id));
    const Result<JobBackend::StopResult> stopped = backend.stop(request.id);
    QVERIFY(std::get_if<JobBackend::StopResult>(&stopped) &&
            std::get<JobBackend::StopResult>(stopped) == JobBackend::StopResult::NotRunning);
    QCOMPARE(backend.queuePolls(), 0);
    QVERIFY(squeue.polls().isEmpty());
}

void TestSlurmBackend::cleanupTestCase()
{
    // Nothing of the tests stays on the cluster.
    const QStringList left = jobsLeftBelow(root.path());
    QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
}

QTEST_GUILESS_MAIN(TestSlurmBackend)
#include "tst_slurm_backend.moc"
