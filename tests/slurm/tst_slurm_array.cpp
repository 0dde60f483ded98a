// A study through the Slurm backend against the real local cluster: one job array of
// real xtb jobs, a limited number at once, each task followed and ended on its own (one
// of them failing alone); a stop of one task, then of the whole study with one
// scancel; a backend started afresh following the tasks by what the first one
// recorded; and an array sbatch took without printing its id, found by the study's
// name and folder, followed, stopped, or followed again after a restart. The harness
// runs these once with accounting and once without.

#include "slurm/job_script.h"
#include "slurm/slurm_backend.h"
#include "slurm_test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace slurmtest;

namespace {

SlurmBackend::Timing quickTiming()
{
    SlurmBackend::Timing timing;
    timing.pollInterval = std::chrono::milliseconds(500);
    return timing;
}

// The jobs of one study, side by side in the study folder, each prepared as RUN JOB
// prepares a job: row i runs runs[i].
QVector<JobRequest> prepareStudy(const QString &studyFolder, const QList<XtbRun> &runs, int atOnce)
{
    const QString studyId = JobId::create().toText();
    QVector<JobRequest> requests;
    for (int row = 0; row < runs.size(); ++row) {
        JobRequest request =
            prepareJob(studyFolder, QStringLiteral("conformer %1").arg(row + 1), runs[row]);
        request.study = {studyId, row, atOnce};
        requests << request;
    }
    return requests;
}

// What the backend's started() gave the job as its scheduler id.
QString taskText(BackendRecord &record, const JobRequest &request)
{
    return record.started.value(request.id).schedulerJobId;
}

} // namespace

class TestSlurmArray : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void sixTasksTwoAtOnceEachEndOnTheirOwn();
    void stopOneTaskThenTheStudy();
    void freshBackendFollowsRecordedTasks();
    void arrayWithoutAnIdIsFound_data();
    void arrayWithoutAnIdIsFound();
    void cleanupTestCase();

  private:
    QTemporaryDir root;
};

void TestSlurmArray::initTestCase()
{
    SKIP_WITHOUT_CLUSTER();
    QVERIFY(root.isValid());
    qInfo("accounting: %s", accountingOn() ? "on (sacct)" : "off (squeue and the job's files)");
}

// Row 3 asks xtb for a solvent it does not know: that task fails, the others complete.
void TestSlurmArray::sixTasksTwoAtOnceEachEndOnTheirOwn()
{
    const QString logs = root.filePath(QStringLiteral("six logs"));
    QVERIFY(QDir().mkpath(logs));
    SqueueLog squeue(logs);
    CommandLog sbatch(logs, QStringLiteral("sbatch"));
    QVERIFY(squeue.isReady() && sbatch.isReady());

    SlurmBackend backend(SlurmSettings{});
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    QList<XtbRun> runs{singlePoint(),  singlePoint(),
                       optimization(), {QStringLiteral("--alpb notasolvent "), {}},
                       singlePoint(),  optimization()};
    const QVector<JobRequest> study =
        prepareStudy(root.filePath(QStringLiteral("six/my 'study' $(touch pwned)")), runs, 2);
    backend.startStudy(study);
    QVERIFY(QTest::qWaitFor([&] { return record.outcomes.size() == study.size(); }, 240000));

    const QString arrayId = taskText(record, study[0]).section(QLatin1Char('_'), 0, 0);
    QVERIFY2(SlurmJobRef::fromText(arrayId), qPrintable(taskText(record, study[0])));
    for (const JobRequest &request : study) {
        const int row = request.study.row;
        QCOMPARE(taskText(record, request), QStringLiteral("%1_%2").arg(arrayId).arg(row));
        QCOMPARE(record.stateNames(request.id).value(0), QStringLiteral("queued"));
        const JobOutcome outcome = record.outcomes[request.id];
        const auto inFolder = [&](const QString &name) {
            return readFile(paths::join(request.jobFolder, name));
        };
        if (row == 3) {
            QVERIFY2(outcome.kind == JobOutcome::Failed, qPrintable(described(outcome)));
            QCOMPARE(outcome.exitStatus, 1);
            QVERIFY(inFolder(errorFileName(request.jobName)).contains("abnormal termination"));
            QCOMPARE(inFolder(exitStatusFileName), QByteArray("1\n"));
        } else {
            QVERIFY2(outcome.kind == JobOutcome::Completed, qPrintable(described(outcome)));
            QCOMPARE(outcome.exitStatus, 0);
            QVERIFY(inFolder(request.jobName + ".out").contains("TOTAL ENERGY"));
            QCOMPARE(inFolder(exitStatusFileName), QByteArray("0\n"));
        }
        // Slurm's own output for the task, in the task's folder.
        QVERIFY2(QFile::exists(paths::join(request.jobFolder, "slurm-" + arrayId + "_" +
                                                                  QString::number(row) + ".out")),
                 qPrintable(request.jobFolder));
    }
    QVERIFY(record.warnings.isEmpty());
    QVERIFY(!QFile::exists(root.filePath("pwned")));

    // One sbatch for the study; every poll names the array once.
    QCOMPARE(sbatch.calls().size(), 1);
    const QStringList polls = squeue.polls();
    QVERIFY(!polls.isEmpty());
    for (const QString &poll : polls)
        QVERIFY2(poll.contains(" -j " + arrayId + " "), qPrintable(poll));
    // Slurm kept to the limit.
    const Finished job = runToEnd("scontrol", {"show", "job", arrayId});
    QVERIFY2(job.out.contains("ArrayTaskThrottle=2"), qPrintable(job.out + job.err));
}

// Two run, two wait: the first is stopped alone, then the study with one scancel of the
// array, which ends the running one and the waiting ones alike.
void TestSlurmArray::stopOneTaskThenTheStudy()
{
    const QString logs = root.filePath(QStringLiteral("stop logs"));
    QVERIFY(QDir().mkpath(logs));
    CommandLog scancel(logs, QStringLiteral("scancel"));
    QVERIFY(scancel.isReady());

    SlurmBackend backend(SlurmSettings{});
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const XtbRun longMd = moleculeDynamics(QStringLiteral("100000"));
    const QVector<JobRequest> study =
        prepareStudy(root.filePath(QStringLiteral("stop")), {longMd, longMd, longMd, longMd}, 2);
    backend.startStudy(study);
    const JobRequest &first = study[0];
    QVERIFY(record.waitForState(first.id, JobState::Running, 60000));
    QVERIFY(QTest::qWaitFor([&] { return xtbRunsIn(first.jobFolder); }, 30000));

    QCOMPARE(backend.stop(first.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::Requested));
    QVERIFY(record.waitForEnd(first.id, 60000));
    QVERIFY2(record.outcomes[first.id].kind == JobOutcome::StoppedByUser,
             qPrintable(described(record.outcomes[first.id])));
    const QString arrayId = taskText(record, first).section(QLatin1Char('_'), 0, 0);
    QCOMPARE(scancel.calls(), QStringList{arrayId + "_0"});
    for (const JobRequest &request : study.mid(1))
        QVERIFY2(!record.outcomes.contains(request.id),
                 qPrintable(described(record.outcomes.value(request.id))));

    QVector<JobId> ids;
    for (const JobRequest &request : study)
        ids << request.id;
    QCOMPARE(backend.stopStudy(ids), std::nullopt);
    QVERIFY(QTest::qWaitFor([&] { return record.outcomes.size() == study.size(); }, 60000));
    for (const JobRequest &request : study) {
        QVERIFY2(record.outcomes[request.id].kind == JobOutcome::StoppedByUser,
                 qPrintable(request.jobName + ": " + described(record.outcomes[request.id])));
        QVERIFY(record.stateNames(request.id).contains("stopping"));
        QVERIFY2(QTest::qWaitFor([&] { return processesIn(request.jobFolder).isEmpty(); }, 60000),
                 qPrintable(request.jobFolder));
    }
    QCOMPARE(scancel.calls(), (QStringList{arrayId + "_0", arrayId}));
    QCOMPARE(backend.stopStudy(ids), std::nullopt);
    QCOMPARE(scancel.calls().size(), 2); // nothing left to stop
}

// The program ends while the tasks wait and run; started again, it follows each task
// by the id the history kept.
void TestSlurmArray::freshBackendFollowsRecordedTasks()
{
    const XtbRun shortMd = moleculeDynamics(QStringLiteral("10"));
    const QVector<JobRequest> study =
        prepareStudy(root.filePath(QStringLiteral("restart")), {shortMd, shortMd, shortMd}, 1);
    QHash<JobId, JobProcess> recorded;
    {
        SlurmBackend first(SlurmSettings{});
        first.setTiming(quickTiming());
        BackendRecord record(first);
        first.startStudy(study);
        QVERIFY(QTest::qWaitFor([&] { return record.started.size() == study.size(); }, 60000));
        recorded = record.started;
    }
    SlurmBackend second(SlurmSettings{});
    second.setTiming(quickTiming());
    BackendRecord record(second);
    for (const JobRequest &request : study) {
        QVERIFY(recorded[request.id].schedulerJobId.endsWith(
            QStringLiteral("_%1").arg(request.study.row)));
        second.attach(request, recorded[request.id]);
    }
    QVERIFY(QTest::qWaitFor([&] { return record.outcomes.size() == study.size(); }, 180000));
    for (const JobRequest &request : study) {
        QVERIFY2(record.outcomes[request.id].kind == JobOutcome::Completed,
                 qPrintable(described(record.outcomes[request.id])));
        QCOMPARE(record.started[request.id].schedulerJobId, recorded[request.id].schedulerJobId);
        QCOMPARE(readFile(paths::join(request.jobFolder, exitStatusFileName)), QByteArray("0\n"));
    }
}

void TestSlurmArray::arrayWithoutAnIdIsFound_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("followed to their ends") << "follow";
    QTest::newRow("the study stopped before it is found") << "stop";
    QTest::newRow("followed again after a restart") << "restart";
}

// sbatch submits the study's array but prints nothing: its tasks are found by the
// array's name and working folder, with one squeue a poll for all of them.
void TestSlurmArray::arrayWithoutAnIdIsFound()
{
    QFETCH(QString, then);
    const QString logs = root.filePath("silent sbatch/" + then);
    QVERIFY(QDir().mkpath(logs));
    CommandLog sbatch(logs, QStringLiteral("sbatch"), CommandLog::Output::Dropped);
    CommandLog scancel(logs, QStringLiteral("scancel"));
    QVERIFY(sbatch.isReady() && scancel.isReady());
    const bool stop = then == QLatin1String("stop");
    const XtbRun run = stop ? moleculeDynamics(QStringLiteral("100000")) : singlePoint();
    const QVector<JobRequest> study =
        prepareStudy(root.filePath("without id/" + then), {run, run}, 0);
    QVector<JobId> ids;
    for (const JobRequest &request : study)
        ids << request.id;

    auto backend = std::make_unique<SlurmBackend>(SlurmSettings{});
    SlurmBackend::Timing timing = quickTiming();
    if (then == QLatin1String("restart"))
        timing.pollInterval = std::chrono::hours(1); // gone before it looks
    backend->setTiming(timing);
    auto record = std::make_unique<BackendRecord>(*backend);
    QStringList firstIds;
    std::optional<std::optional<QString>> stopped;
    connect(backend.get(), &JobBackend::started, this,
            [&](const JobId &, const JobProcess &process) {
                firstIds << process.schedulerJobId;
                if (stop && firstIds.size() == study.size())
                    stopped = backend->stopStudy(ids);
            });
    backend->startStudy(study);
    QVERIFY(QTest::qWaitFor([&] { return record->started.size() == study.size(); }, 60000));
    QCOMPARE(firstIds, (QStringList{"?_0", "?_1"}));
    // A stop from a receiver of started() stands, also for the tasks started after it.
    for (const JobRequest &request : study)
        QCOMPARE(record->stateNames(request.id).last(), QString(stop ? "stopping" : "submitted"));
    if (then == QLatin1String("restart")) {
        const QHash<JobId, JobProcess> recorded = record->started;
        record.reset();
        backend = std::make_unique<SlurmBackend>(SlurmSettings{});
        backend->setTiming(quickTiming());
        record = std::make_unique<BackendRecord>(*backend);
        for (const JobRequest &request : study)
            backend->attach(request, recorded[request.id]);
    }
    QVERIFY(QTest::qWaitFor([&] { return record->outcomes.size() == study.size(); }, 120000));

    QCOMPARE(sbatch.calls().size(), 1);
    const QString arrayId = taskText(*record, study[0]).section(QLatin1Char('_'), 0, 0);
    QVERIFY2(SlurmJobRef::fromText(arrayId), qPrintable(taskText(*record, study[0])));
    const Finished listed = runToEnd("squeue", {"-h", "-t", "all", "-j", arrayId, "-o", "%j|%Z"});
    QCOMPARE(listed.out.split('\n', Qt::SkipEmptyParts).value(0),
             paths::fileName(studyFolderOf(study)) + '|' + studyFolderOf(study));
    for (const JobRequest &request : study) {
        QCOMPARE(taskText(*record, request),
                 QStringLiteral("%1_%2").arg(arrayId).arg(request.study.row));
        const JobOutcome outcome = record->outcomes[request.id];
        QVERIFY2(outcome.kind == (stop ? JobOutcome::StoppedByUser : JobOutcome::Completed),
                 qPrintable(described(outcome)));
        QVERIFY2(QTest::qWaitFor([&] { return processesIn(request.jobFolder).isEmpty(); }, 60000),
                 qPrintable(request.jobFolder));
    }
    if (stop) {
        QVERIFY2(stopped && !*stopped, qPrintable(stopped ? stopped->value_or("") : "no stop"));
        QCOMPARE(scancel.calls(), QStringList{arrayId});
    }
}

void TestSlurmArray::cleanupTestCase()
{
    // Nothing of the tests stays on the cluster.
    const QStringList left = jobsLeftBelow(root.path());
    QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
}

QTEST_GUILESS_MAIN(TestSlurmArray)
#include "tst_slurm_array.moc"
