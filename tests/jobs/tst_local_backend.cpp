// The local backend as the job model sees it, with real shells running stand-ins for
// xtb: the states a job passes through and how it ended, for each way a job can end.

#include "jobs/job_model.h"
#include "jobs/job_monitor.h"
#include "jobs/local_backend.h"
#include "stand_ins.h"
#include "support/case_folder.h"

#include <QSignalSpy>
#include <QtTest>

#include <optional>
#include <sys/stat.h>

// Each data row is one job run start to end by a real shell. QtTest calls init and cleanup around
// each row, not only around the whole test, so one row's xtb.pid or job_1.out can't be taken for
// another's.
class TestLocalBackend : public standin::StandInTest
{
    Q_OBJECT
  private slots:
    void initTestCase() { adoptOrphansAndMoveToAFolder(); }
    void init() { openCase(); }
    void cleanup() { closeCase(); }

    void statesAndOutcomes_data();
    void statesAndOutcomes();

  private:
    JobRequest request(const QByteArray &standIn, const QString &jobFolder);
};

// Puts the row's script where the job will look for xtb and returns a request that points there.
// The scripts ignore their arguments, so finalCommand only has to be there.
JobRequest TestLocalBackend::request(const QByteArray &standIn, const QString &jobFolder)
{
    const QString xtbFolder = folder->at(QStringLiteral("xtb-bin"));
    // QVERIFY and QCOMPARE leave the enclosing function with a plain return, which a function
    // returning a JobRequest can't have; hence the void lambda. A failure in it leaves only the
    // lambda: the request is still built and returned.
    [&] {
        QVERIFY(QDir().mkpath(xtbFolder));
        QVERIFY(folder->write(QStringLiteral("xtb-bin/xtb"), "#!/bin/sh\n" + standIn));
        // Without the execute bits the shell could not run the script by its path.
        QCOMPARE(::chmod(QFile::encodeName(xtbFolder + QStringLiteral("/xtb")).constData(), 0755),
                 0);
    }();
    JobRequest request;
    request.id = JobId::create();
    request.jobName = QStringLiteral("job_1");
    request.jobFolder = jobFolder;
    request.xtbFolder = xtbFolder;
    request.finalCommand = QStringLiteral("--gfn 2 water.xyz");
    return request;
}

void TestLocalBackend::statesAndOutcomes_data()
{
    QTest::addColumn<QByteArray>("standIn");
    QTest::addColumn<bool>("stopIt");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("exitStatus");
    // 0 unless a signal ended the run. For the SIGSEGV row, signal 11 on Linux, this is 11 and
    // exitStatus is 128 + 11 = 139.
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<int>("refinedKind"); // once the report is read

    // The job changes first when its shell has started: it has a process from then on.
    const QList<int> ran{int(JobState::Preparing), int(JobState::Running), int(JobState::Ended)};
    QTest::newRow("exit 0 completed")
        << QByteArray("exit 0\n") << false << true << int(JobOutcome::Completed) << 0 << 0
        << QString() << ran << int(JobOutcome::Completed);
    QTest::newRow("exit 1 failed, the status kept")
        << QByteArray("exit 1\n") << false << true << int(JobOutcome::Failed) << 1 << 0 << QString()
        << ran << int(JobOutcome::Failed);
    // The backend sees exit status 1 alone and says Failed; only the model's reading of job_1.out
    // makes it XtbError. This is the one row whose two kinds differ. The '\'' sequence puts a
    // single quote inside the shell's quoted text.
    QTest::newRow("exit 1 after an error block in the report: an xtb error")
        << QByteArray("printf '[ERROR] Program stopped due to fatal error\\n"
                      "-1- solv_model_loadInternalParam: solvent: '\\''x'\\'' is not "
                      "parametrized\\n' > job_1.out\nexit 1\n")
        << false << true << int(JobOutcome::Failed) << 1 << 0 << QString() << ran
        << int(JobOutcome::XtbError);
    // The shell outlives xtb and reports its death by signal as 128 + the signal.
    QTest::newRow("killed by SIGSEGV, the signal kept")
        << QByteArray("kill -SEGV $$\n") << false << true << int(JobOutcome::KilledBySignal)
        << 128 + SIGSEGV << int(SIGSEGV) << QString() << ran << int(JobOutcome::KilledBySignal);
    // The script writes its own pid first, which tells the test that there is something to stop.
    // The -1 says that no exit status is given for a stopped job.
    QTest::newRow("stopped by the user")
        << QByteArray("echo $$ > xtb.pid\nsleep 100 & wait\n") << true << true
        << int(JobOutcome::StoppedByUser) << -1 << 0 << QString()
        << QList<int>{int(JobState::Preparing), int(JobState::Running), int(JobState::Stopping),
                      int(JobState::Ended)}
        << int(JobOutcome::StoppedByUser);
    // Ended is the only change seen, because no shell ever starts to bring the job to Running.
    QTest::newRow("could not start, the reason kept")
        << QByteArray("exit 0\n") << false << false << int(JobOutcome::CouldNotStart) << -1 << 0
        << QStringLiteral("No such file or directory") << QList<int>{int(JobState::Ended)}
        << int(JobOutcome::CouldNotStart);
}

void TestLocalBackend::statesAndOutcomes()
{
    QFETCH(QByteArray, standIn);
    QFETCH(bool, stopIt);
    QFETCH(bool, folderExists);
    QFETCH(int, kind);
    QFETCH(int, exitStatus);
    QFETCH(int, signal);
    QFETCH(QString, detail);
    QFETCH(QList<int>, states);
    QFETCH(int, refinedKind);

    const QString jobFolder =
        folder->at(folderExists ? QStringLiteral("job_1") : QStringLiteral("no such folder"));
    if (folderExists)
        QVERIFY(QDir().mkpath(jobFolder));
    const JobRequest job = request(standIn, jobFolder);

    // Declared before the backend that is given its address, so it is destroyed after it.
    JobMonitor carrier;
    QSignalSpy finished(&carrier, &JobMonitor::job_finished);
    JobModel model;
    LocalBackend backend(&carrier);
    model.watch(&backend);
    QList<int> seen;
    // Keeps a state only when it differs from the one before, so further changes within Preparing
    // or Running don't lengthen the list.
    connect(&model, &JobModel::jobChanged, this, [&](const JobId &id) {
        const int state = int(model.find(id)->state);
        if (seen.isEmpty() || seen.last() != state)
            seen << state;
    });
    std::optional<JobOutcome> processOutcome;
    connect(&backend, &JobBackend::ended, this,
            [&](const JobId &, const JobOutcome &outcome) { processOutcome = outcome; });
    QSignalSpy reportRead(&model, &JobModel::jobEnded);
    // The model has to know the job before the backend starts it, since the lambda above looks the
    // job up by id and uses the record at once.
    model.add(job, &backend);
    QCOMPARE(model.find(job.id)->state, JobState::Preparing);
    backend.start(job);

    if (stopIt) {
        QTRY_VERIFY_WITH_TIMEOUT(folder->pid(QStringLiteral("job_1/xtb.pid")) != 0, 10000);
        QCOMPARE(backend.stop(job.id),
                 Result<JobBackend::StopResult>(JobBackend::StopResult::Stopped));
        // The first stop has already dealt with the job, so a second one finds nothing to stop.
        QCOMPARE(backend.stop(job.id),
                 Result<JobBackend::StopResult>(JobBackend::StopResult::NotRunning));
    }
    // The backend tells how the process ended; the model then reads the report.
    QTRY_VERIFY_WITH_TIMEOUT(processOutcome.has_value(), 10000);
    QCOMPARE(int(processOutcome->kind), kind);
    QCOMPARE(processOutcome->exitStatus, exitStatus);
    QCOMPARE(processOutcome->signal, signal);
    QCOMPARE(processOutcome->detail, detail);
    QTRY_COMPARE_WITH_TIMEOUT(reportRead.size(), 1, 10000);
    const JobRecord *record = model.find(job.id);
    QCOMPARE(record->state, JobState::Ended);
    QVERIFY(record->outcome);
    QCOMPARE(int(record->outcome->kind), refinedKind);
    // Only the start of the line is checked here; its full wording is covered by the outcome
    // rules' tests.
    QVERIFY(record->summary.startsWith(QStringLiteral("job_1: ")));
    QCOMPARE(seen, states);
    QCOMPARE(record->backend, QStringLiteral("local"));
    QVERIFY(record->ended.isValid());
    // A job that ran has its shell on record; its watcher reported it by name once.
    if (folderExists) {
        // A pid can be given out again, so the start time is recorded with it to tell the
        // processes apart.
        QVERIFY(record->process.pid > 0);
        QVERIFY(record->process.startTime > 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.first().first().toString(), job.jobName);
    } else {
        QCOMPARE(record->process.pid, 0);
        QCOMPARE(finished.size(), 0);
    }
}

// Gives the test an event loop for its signals and waits, without needing a display.
QTEST_GUILESS_MAIN(TestLocalBackend)
#include "tst_local_backend.moc"
