// The Slurm backend over SSH: a real sshd on 127.0.0.1 with a throw-away key, a
// remote folder elsewhere on disk, the same local cluster. A job is submitted, its
// report comes back in pieces while it runs and whole at its end; a stop ends every
// process over there; a refused key is one clear line; a shared filesystem copies
// nothing; a backend started afresh follows a job by what the first one recorded; a
// study goes over as one folder, and each task's files come back at its end; several
// task folders come back in one copy; a login shell that prints a banner before every
// command, a bare number among it, hides neither the job's id nor its state.

#include "slurm/job_script.h"
#include "slurm/slurm_backend.h"
#include "slurm_test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace slurmtest;

namespace {

// Drives SlurmBackend end to end while the "cluster" folders lie under the same temporary root as
// the local ones, so a test can read both sides directly and compare them. initTestCase must run
// first: it finds or starts the sshd servers and fills in the port, ssh_config and remote base
// that overSsh and the tests use. A backend test then sets the ssh options, hangs a BackendRecord
// on the backend and only then starts or attaches a job. The waits let backend events arrive, and
// the record's started and outcomes maps, keyed by job id, are what the checks read.
// cleanupTestCase stops the servers started here.
SlurmBackend::Timing quickTiming()
{
    SlurmBackend::Timing timing;
    // Half a second between polls lets a job of some seconds be seen several times; the other
    // timings keep their defaults.
    timing.pollInterval = std::chrono::milliseconds(500);
    return timing;
}

} // namespace

// QtTest runs the slots in the order declared, with initTestCase before and cleanupTestCase after
// the others. The tests share the servers and the remote base, but each prepares its work in
// folders of its own under root, so none relies on what another left behind.
class TestSlurmSsh : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void reportComesBackWhileTheJobRuns();
    void stopEndsEveryProcessThere();
    void refusedKeyIsOneLine();
    void sharedFilesystemCopiesNothing();
    void freshBackendFollowsARecordedJob();
    void studyIsSentOnceAndEachTaskFetched();
    void severalFoldersComeBackInOneCopy();
    // QtTest pairs this with chattyLoginShell by the _data suffix and runs that test once for each
    // row; renaming one without the other breaks the pair.
    void chattyLoginShell_data();
    void chattyLoginShell();
    void cleanupTestCase();

  private:
    static QString sshdScript();
    SlurmSettings overSsh() const;
    QString remoteFolderOf(const JobProcess &process) const;

    // Holds the job folders of both sides, the logs and the files of the servers started here. It
    // is deleted with the test object, which is after cleanupTestCase has stopped those servers.
    QTemporaryDir root;
    QString sshdFolder; // the sshd this test started, to be stopped; empty when given
    // Passed to the backends with -F. Its folder also leads refusedKeyIsOneLine to the sshd's
    // files, since sshdFolder is empty when the sshd was given.
    QString sshConfig;
    int port = 0;
    // An sshd of this test's own whose sessions print a banner first.
    QString chattySshdFolder;
    int chattyPort = 0;
    QString remoteBase;
};

void TestSlurmSsh::initTestCase()
{
    SKIP_WITHOUT_CLUSTER();
    QVERIFY(root.isValid());
    qInfo("accounting: %s", accountingOn() ? "on (sacct)" : "off (squeue and the job's files)");
    // A folder given from outside must hold the same ssh_config and port files that the script
    // leaves in a folder made here.
    QString folder = qEnvironmentVariable("TOVALIN_TEST_SSHD");
    if (folder.isEmpty()) {
        folder = root.filePath("sshd");
        const Finished started = runToEnd(sshdScript(), {"start", folder});
        QVERIFY2(started.exitCode == 0, qPrintable(started.out + started.err));
        // Set only once the script has succeeded, and not at all for a given sshd, so
        // cleanupTestCase does not stop a server this test did not start.
        sshdFolder = folder;
    }
    sshConfig = QDir(folder).filePath("ssh_config");
    // toInt returns 0 for empty or malformed text, so the check on the next line catches a missing
    // port as well as a bad one.
    port = readFile(QDir(folder).filePath("port")).trimmed().toInt();
    QVERIFY(port > 0);
    // The blanks in both parts carry through to each remote job folder, so a path left unquoted on
    // the way through ssh, rsync or the job script breaks the tests that copy.
    remoteBase = root.filePath("cluster scratch/tovalin jobs");

    const QString banner = root.filePath("banner");
    // The middle line is digits alone, just as a job id might be printed. Code that took the first
    // number in the output would record 4242, and chattyLoginShell would notice when it asks
    // squeue about that id.
    QVERIFY(writeFile(banner, "Welcome to the test cluster.\n4242\nQuota: 80% of /home used\n"));
    // sshd_config takes no blanks in its paths.
    chattySshdFolder = root.filePath("chatty-sshd");
    const Finished chatty = runToEnd(sshdScript(), {"start", chattySshdFolder, banner});
    QVERIFY2(chatty.exitCode == 0, qPrintable(chatty.out + chatty.err));
    chattyPort = readFile(QDir(chattySshdFolder).filePath("port")).trimmed().toInt();
    QVERIFY(chattyPort > 0);
}

void TestSlurmSsh::cleanupTestCase()
{
    // An empty folder name means there is nothing of ours to stop: the sshd was given, or
    // initTestCase did not get that far.
    for (const QString &folder : {sshdFolder, chattySshdFolder})
        if (!folder.isEmpty())
            QCOMPARE(runToEnd(sshdScript(), {"stop", folder}).exitCode, 0);
}

QString TestSlurmSsh::sshdScript()
{
    // Found relative to the test data folder, two levels up, so TOVALIN_TEST_DATA must be set;
    // otherwise the path would be resolved from the working directory.
    return QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath("../../scripts/sshd-local.sh");
}

SlurmSettings TestSlurmSsh::overSsh() const
{
    // Each call returns a fresh copy, which the tests on a shared filesystem change before they
    // build their backend: the port, the remote folder or the sharedFilesystem flag.
    SlurmSettings settings;
    settings.overSsh = true;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.user = QStringLiteral("root");
    settings.remoteFolder = remoteBase;
    return settings;
}

QString TestSlurmSsh::remoteFolderOf(const JobProcess &process) const
{
    // The location text decodes to a pair whose second part is the folder. Text that is no remote
    // location gives an empty string, so a comparison with the expected folder fails instead of
    // reading through an empty optional.
    const auto location = readRemoteLocation(process.location);
    return location ? location->second : QString();
}

void TestSlurmSsh::reportComesBackWhileTheJobRuns()
{
    SlurmBackend backend(overSsh());
    backend.setSshOptions({"-F", sshConfig});
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    // About 13 s of MD on one core: several polls while it runs, even where each login
    // over SSH takes seconds (a login shell's start-up files run for every command).
    const JobRequest request =
        prepareJob(root.filePath("here/molecules"), "md over ssh", moleculeDynamics("60"));
    const QString report = request.reportPath();

    // The sizes of the report here, while the job is not over.
    QList<qint64> sizes;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] {
        // A new QFileInfo on each tick reads the size afresh, where a kept one could return a
        // cached value. A file not yet here has size 0 and is passed over. Sampled sizes of 0,
        // 900, 900, 2400 leave 900 and 2400 in the list, which is just enough for the check on two
        // sizes further down.
        const qint64 size = QFileInfo(report).size();
        if (!record.outcomes.contains(request.id) && size > 0 &&
            (sizes.isEmpty() || sizes.last() != size))
            sizes << size;
    });
    // The timer fires only while the event loop runs, which is during waitForEnd; it starts before
    // the job so that the first piece to arrive is not missed.
    sampler.start(100);
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 180000));
    sampler.stop();
    const JobOutcome outcome = record.outcomes[request.id];
    QVERIFY2(outcome.kind == JobOutcome::Completed, qPrintable(described(outcome)));
    QVERIFY(record.warnings.isEmpty());

    const JobProcess process = record.started[request.id];
    // A single job gets a folder under the remote base named after its id, not its job name, so
    // jobs of the same name do not meet there.
    QCOMPARE(process.location, remoteLocationText({"127.0.0.1", port, "root"},
                                                  paths::join(remoteBase, request.id.toText())));
    const QString there = remoteFolderOf(process);
    QVERIFY(QFile::exists(paths::join(there, jobScriptName)));
    // The script must change to the folder over there, not to the local one it was prepared in,
    // and needs it quoted because of the blanks in remoteBase.
    QVERIFY(readFile(paths::join(there, jobScriptName))
                .contains("cd " + shellWord(there).toLocal8Bit() + " || exit 1"));
    // Two different sizes before the outcome show that the report grew here during the run; a
    // single copy at the end would leave the list empty.
    QVERIFY2(sizes.size() >= 2, qPrintable(QString::number(sizes.size())));
    // At the end everything is here as it is there.
    for (const QString &name :
         QStringList{QFileInfo(report).fileName(), errorFileName(request.jobName),
                     exitStatusFileName, "xtb.trj", "slurm-" + process.schedulerJobId + ".out"})
        QCOMPARE(readFile(paths::join(request.jobFolder, name)),
                 readFile(paths::join(there, name)));
    // The closing words may stand in the report or in the error file, so either one will do.
    QVERIFY(readFile(report).contains("normal termination") ||
            readFile(paths::join(request.jobFolder, errorFileName(request.jobName)))
                .contains("normal termination of xtb"));
}

void TestSlurmSsh::stopEndsEveryProcessThere()
{
    SlurmBackend backend(overSsh());
    backend.setSshOptions({"-F", sshConfig});
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    // At the pace noted above, 13 s for a value of 60, this would run for about six hours, so the
    // job cannot end by itself before the stop.
    const JobRequest request =
        prepareJob(root.filePath("here/stop"), "long md", moleculeDynamics("100000"));
    backend.start(request);
    QVERIFY(record.waitForState(request.id, JobState::Running, 60000));
    const QString there = remoteFolderOf(record.started[request.id]);
    // Slurm calls a job running as soon as its script is launched, which can be before xtb exists.
    // Waiting for xtb itself makes the stop meet a real process tree.
    QVERIFY(QTest::qWaitFor([&] { return xtbRunsIn(there); }, 30000));
    // The return value only says that the stop was asked for; the ending arrives later as an
    // outcome, hence the wait that follows.
    QCOMPARE(backend.stop(request.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::Requested));
    QVERIFY(record.waitForEnd(request.id, 60000));
    const JobOutcome outcome = record.outcomes[request.id];
    QVERIFY2(outcome.kind == JobOutcome::StoppedByUser, qPrintable(described(outcome)));
    // The last processes may outlive the reported outcome for a moment, so they get up to five
    // seconds to disappear.
    QVERIFY(QTest::qWaitFor([&] { return processesIn(there).isEmpty(); }, 5000));
    // What the job wrote before the stop came back.
    QVERIFY(QFileInfo(request.reportPath()).size() > 0);
}

void TestSlurmSsh::refusedKeyIsOneLine()
{
    const QString config = root.filePath("stranger_config");
    // Taken from sshConfig rather than sshdFolder, which is empty when the sshd came from outside.
    const QString sshd = QFileInfo(sshConfig).path();
    QVERIFY(writeStrangerSshConfig(config, sshd));
    SlurmBackend backend(overSsh());
    backend.setSshOptions({"-F", config});
    BackendRecord record(backend);
    const JobRequest request = prepareJob(root.filePath("here/refused"), "refused");
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 60000));
    const JobOutcome outcome = record.outcomes[request.id];
    QCOMPARE(outcome.kind, JobOutcome::CouldNotStart);
    // The copy is the first step to reach the host, so it is the one that reports the refusal. The
    // text is the target folder followed by ssh's own message, and the exact comparison leaves no
    // room for extra lines.
    QCOMPARE(outcome.detail, QStringLiteral("could not copy the job folder to 127.0.0.1:%1: "
                                            "root@127.0.0.1: Permission denied (publickey).")
                                 .arg(paths::join(remoteBase, request.id.toText())));
    QVERIFY(!outcome.detail.contains('\n'));
}

void TestSlurmSsh::sharedFilesystemCopiesNothing()
{
    SlurmSettings settings = overSsh();
    settings.sharedFilesystem = true;
    // A folder that does not exist, so that its absence at the end proves the backend neither made
    // it nor copied into it.
    settings.remoteFolder = root.filePath("never made");
    SlurmBackend backend(settings);
    backend.setSshOptions({"-F", sshConfig});
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = prepareJob(root.filePath("here/shared"), "shared sp");
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 120000));
    QVERIFY2(record.outcomes[request.id].kind == JobOutcome::Completed,
             qPrintable(described(record.outcomes[request.id])));
    // With a shared filesystem the job runs in the local job folder itself, and that is the folder
    // its location records.
    QCOMPARE(remoteFolderOf(record.started[request.id]), request.jobFolder);
    QVERIFY(readFile(request.reportPath()).contains("TOTAL ENERGY"));
    QVERIFY(!QFile::exists(settings.remoteFolder));
}

// The program ends while the job runs; started again, it follows the job by the
// scheduler id and location the history kept.
void TestSlurmSsh::freshBackendFollowsARecordedJob()
{
    const JobRequest request =
        prepareJob(root.filePath("here/restart"), "restarted", moleculeDynamics("20"));
    JobProcess recorded;
    {
        // The inner block ends the first backend's life while the job goes on. The record is
        // declared after the backend it listens to, so it is destroyed before it.
        auto first = std::make_unique<SlurmBackend>(overSsh());
        first->setSshOptions({"-F", sshConfig});
        first->setTiming(quickTiming());
        BackendRecord record(*first);
        first->start(request);
        // Submitted: from here on only the record knows the job.
        QVERIFY(QTest::qWaitFor([&] { return record.started.contains(request.id); }, 60000));
        // Copied out because the record dies with the block; the scheduler id and location in it
        // are all that the second backend gets from the first.
        recorded = record.started[request.id];
    }
    QVERIFY(!recorded.schedulerJobId.isEmpty());
    SlurmBackend second(SlurmSettings{}); // the settings changed since: the record counts
    second.setSshOptions({"-F", sshConfig});
    second.setTiming(quickTiming());
    BackendRecord record(second);
    // attach takes the place of start, so nothing is copied over or submitted again. At 20 the job
    // lasts only some seconds and may already be over by now; an end must be reported in either
    // case.
    second.attach(request, recorded);
    QVERIFY(record.waitForEnd(request.id, 180000));
    QVERIFY2(record.outcomes[request.id].kind == JobOutcome::Completed,
             qPrintable(described(record.outcomes[request.id])));
    QCOMPARE(readFile(paths::join(request.jobFolder, exitStatusFileName)), QByteArray("0\n"));
    QCOMPARE(readFile(request.reportPath()),
             readFile(paths::join(remoteFolderOf(recorded),
                                  QFileInfo(request.reportPath()).fileName())));
}

void TestSlurmSsh::studyIsSentOnceAndEachTaskFetched()
{
    const QString logs = root.filePath("study logs");
    QVERIFY(QDir().mkpath(logs));
    // Set up before the backend, so that its first rsync call is logged too.
    CommandLog rsync(logs, "rsync");
    QVERIFY(rsync.isReady());
    SlurmBackend backend(overSsh());
    backend.setSshOptions({"-F", sshConfig});
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const QString studyId = JobId::create().toText();
    QVector<JobRequest> study;
    for (int row = 0; row < 3; ++row) {
        study << prepareJob(root.filePath("here/study"), QStringLiteral("conformer %1").arg(row));
        // All three rows carry the same study id, and the row number becomes the task's index in
        // the job array, checked below.
        study.last().study = {studyId, row, 2};
    }
    backend.startStudy(study);
    // The outcomes are kept by job id, so three entries mean that three different tasks have
    // ended.
    QVERIFY(QTest::qWaitFor([&] { return record.outcomes.size() == study.size(); }, 180000));
    QVERIFY(record.warnings.isEmpty());

    const QString studyThere = paths::join(remoteBase, study.first().id.toText());
    // The part before the underscore is common to the array: with 812_0 for the first task this
    // gives 812, and row 2 must then be 812_2.
    const QString arrayId = record.started[study.first().id].schedulerJobId.section('_', 0, 0);
    for (const JobRequest &request : study) {
        QVERIFY2(record.outcomes[request.id].kind == JobOutcome::Completed,
                 qPrintable(described(record.outcomes[request.id])));
        const JobProcess process = record.started[request.id];
        QCOMPARE(process.schedulerJobId,
                 QStringLiteral("%1_%2").arg(arrayId).arg(request.study.row));
        // The study folder is named after the first request's id, and the tasks lie inside it
        // under their job names, which must therefore differ within a study.
        const QString there = paths::join(studyThere, request.jobName);
        QCOMPARE(remoteFolderOf(process), there);
        QVERIFY(readFile(paths::join(there, jobScriptName))
                    .contains("cd " + shellWord(there).toLocal8Bit() + " || exit 1"));
        // Back here at its end, as it is there.
        const QString output = "slurm-" + process.schedulerJobId + ".out";
        for (const QString &name :
             QStringList{QFileInfo(request.reportPath()).fileName(), errorFileName(request.jobName),
                         exitStatusFileName, output})
            QCOMPARE(readFile(paths::join(request.jobFolder, name)),
                     readFile(paths::join(there, name)));
        QVERIFY(readFile(request.reportPath()).contains("TOTAL ENERGY"));
        QVERIFY(QFile::exists(paths::join(request.jobFolder, output)));
    }
    // The study folder went once; everything after came back.
    QStringList sends;
    // Among the logged calls, those with --rsync-path= are counted as copies to the cluster; the
    // ones that fetch results are left out.
    for (const QString &call : rsync.calls())
        if (call.contains("--rsync-path="))
            sends << call;
    QCOMPARE(sends.size(), 1);
    // The destination comes last in the call. It must be the study folder itself, not the folder
    // of one task, or a single send would not have carried the whole study.
    QVERIFY2(sends.first().endsWith(":" + studyThere + "/"), qPrintable(sends.first()));
}

// Each folder into its namesake here, files written over in place, and a folder not
// named left alone.
void TestSlurmSsh::severalFoldersComeBackInOneCopy()
{
    const QString there = root.filePath("cluster scratch/several");
    const QString here = root.filePath("here/several");
    // The second name has an apostrophe, blanks and a command substitution: a shell that evaluated
    // it would create a file called pwned. The third is not asked for in the copy.
    const QStringList names{"conformer 1", "it's $(touch pwned) 2", "left"};
    for (const QString &name : names) {
        QVERIFY(QDir().mkpath(paths::join(there, name + "/sub")));
        QVERIFY(QDir().mkpath(paths::join(here, name)));
        QVERIFY(writeFile(paths::join(there, name + "/job.out"), name.toUtf8() + " there\n"));
        QVERIFY(writeFile(paths::join(there, name + "/sub/x"), "x\n"));
        // For the first folder the old file has 27 bytes and the new one 18, so writing in place
        // must also cut the file, or the tail of the old report would remain.
        QVERIFY(writeFile(paths::join(here, name + "/job.out"), "an older and longer report\n"));
    }
    const Result<ClusterAccess> access =
        ClusterAccess::viaSsh({"127.0.0.1", port, "root"}, {"-F", sshConfig});
    // Checked before std::get below, which throws if the result holds an error.
    QVERIFY(!errorOf(access));
    // Only the command is built here; the test runs it itself, with no backend or job involved.
    const Command copy = std::get<ClusterAccess>(access).fetchFolders(there, names.mid(0, 2), here);
    const Finished done = runToEnd(copy.program, copy.arguments);
    QVERIFY2(done.exitCode == 0, qPrintable(done.err));
    for (const QString &name : names.mid(0, 2)) {
        QCOMPARE(readFile(paths::join(here, name + "/job.out")), name.toUtf8() + " there\n");
        QCOMPARE(readFile(paths::join(here, name + "/sub/x")), QByteArray("x\n"));
    }
    QCOMPARE(readFile(paths::join(here, "left/job.out")),
             QByteArray("an older and longer report\n"));
    QVERIFY(!QFile::exists(paths::join(here, "left/sub")));
    // A folder copied into its namesake instead of merged with it would show up as this nested
    // one.
    QVERIFY(!QFile::exists(paths::join(here, "conformer 1/conformer 1")));
    // Looks in the temporary root and in the working directory, where a local shell would have
    // left the file.
    QVERIFY(!QFile::exists(root.filePath("pwned")) && !QFile::exists("pwned"));
}

void TestSlurmSsh::chattyLoginShell_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("followed to its end") << false;
    QTest::newRow("stopped while it runs") << true;
}

// On a filesystem both sides share: rsync cannot work through such a shell.
void TestSlurmSsh::chattyLoginShell()
{
    QFETCH(bool, stop);
    SlurmSettings settings = overSsh();
    settings.port = chattyPort;
    settings.sharedFilesystem = true;
    SlurmBackend backend(settings);
    backend.setSshOptions({"-F", QDir(chattySshdFolder).filePath("ssh_config")});
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request =
        prepareJob(root.filePath(stop ? "here/chatty stop" : "here/chatty"), "chatty",
                   stop ? moleculeDynamics("100000") : singlePoint());
    backend.start(request);
    // An outcome ends the wait as well, so a failed submission shows its reason at once instead of
    // running into the timeout.
    QVERIFY(QTest::qWaitFor(
        [&] { return record.started.contains(request.id) || record.outcomes.contains(request.id); },
        60000));
    QVERIFY2(record.started.contains(request.id),
             qPrintable(described(record.outcomes.value(request.id))));
    const QString jobId = record.started[request.id].schedulerJobId;
    // Asked of the local squeue, past the chatty shell, for the job's name and working folder. A
    // number picked from the banner would not lead to this job.
    QCOMPARE(runToEnd("squeue", {"-h", "-t", "all", "-j", jobId, "-o", "%j|%Z"}).out.trimmed(),
             "chatty|" + request.jobFolder);
    if (stop) {
        QVERIFY(record.waitForState(request.id, JobState::Running, 60000));
        QVERIFY(QTest::qWaitFor([&] { return xtbRunsIn(request.jobFolder); }, 30000));
        QCOMPARE(backend.stop(request.id),
                 Result<JobBackend::StopResult>(JobBackend::StopResult::Requested));
    }
    QVERIFY(record.waitForEnd(request.id, 120000));
    const JobOutcome outcome = record.outcomes[request.id];
    QVERIFY2(outcome.kind == (stop ? JobOutcome::StoppedByUser : JobOutcome::Completed),
             qPrintable(described(outcome)));
    QVERIFY(record.warnings.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return processesIn(request.jobFolder).isEmpty(); }, 60000));
    // With -t all, squeue also lists jobs that have ended, so Slurm's own word for the ending can
    // be held against the backend's.
    QCOMPARE(runToEnd("squeue", {"-h", "-t", "all", "-j", jobId, "-o", "%T"}).out.trimmed(),
             QString(stop ? "CANCELLED" : "COMPLETED"));
}

// A core application without a GUI: timers and child processes get their event loop, and no
// display is needed.
QTEST_GUILESS_MAIN(TestSlurmSsh)
#include "tst_slurm_ssh.moc"
