// The Slurm backend where something goes wrong or must be forced, with no cluster:
// settings that would break the job, sbatch missing, an SSH host nobody answers on,
// a record without a Slurm id, a record naming a place ssh or rsync would misread;
// and, with stand-ins for the Slurm commands, the moments a real cluster gives only by
// chance: accounting that lags behind the end, a job never seen running, a stop while
// sbatch is still at work, a refused scancel, many jobs ending in one poll, a recorded
// job whose id was never known found in a queue that names it only later.

#include "slurm/slurm_backend.h"
#include "slurm_test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace slurmtest;

namespace {

// Default settings as they come, used by each test as a base. With nothing changed the backend
// runs the Slurm commands of this computer; a test that wants SSH sets overSsh and a host itself.
SlurmSettings onCluster()
{
    SlurmSettings settings;
    return settings;
}

// Polls and accounting retries come every 100 ms, so a test with several polls ends within its
// timeout. The other fields keep their defaults; manyEndingInOnePoll counts on that when it
// compares with the default fetchesAtOnce.
SlurmBackend::Timing quickTiming()
{
    SlurmBackend::Timing timing;
    timing.pollInterval = std::chrono::milliseconds(100);
    timing.accountingRetry = std::chrono::milliseconds(100);
    return timing;
}

// Stand-ins for sbatch, squeue, sacct and scancel in a folder put first on PATH. Each
// answers its calls in turn from a list (the last answer again once the list is
// used up) and writes its arguments into a log.
class StandInSlurm
{
  public:
    // What one call gives back: its exit code, and the text for standard output and standard
    // error.
    struct Answer
    {
        int exitCode = 0;
        QByteArray out;
        QByteArray err;
    };

    // The old PATH is taken here, before the body changes it, so the destructor can put it back.
    StandInSlurm() : path(qgetenv("PATH"))
    {
        // Only the programs go into bin. Answers, counters, locks and the log lie one level up,
        // where each script changes to first.
        QDir().mkpath(dir.filePath("bin"));
        // Every program begins with one empty answer and exit code 0, so a test sets only the
        // answers it cares about.
        for (const char *program : {"sbatch", "squeue", "sacct", "scancel", "scontrol"}) {
            answer(program, {{0, {}, {}}});
            // Each call logs itself, then takes the next number under a file lock, so two calls at
            // once cannot get the same answer. With two answers, call 3 finds no "squeue.3.exit",
            // reads 2 from "squeue.last" and repeats the second. The call is logged before any
            // delay, which lets a test see a call that has not answered yet.
            writeFile(dir.filePath(QStringLiteral("bin/") + program),
                      QStringLiteral("#!/bin/bash\n"
                                     "cd '%1' || exit 99\n"
                                     "echo \"%2 $*\" >> log\n"
                                     "exec 9> %2.lock; flock 9\n"
                                     "n=$(( $(cat %2.count 2>/dev/null || echo 0) + 1 ))\n"
                                     "echo $n > %2.count; flock -u 9\n"
                                     "[ -e %2.$n.exit ] || n=$(cat %2.last)\n"
                                     "[ -e %2.$n.delay ] && sleep \"$(cat %2.$n.delay)\"\n"
                                     "cat %2.$n.out; cat %2.$n.err >&2\n"
                                     "exit \"$(cat %2.$n.exit)\"\n")
                          .arg(dir.path(), QLatin1String(program))
                          .toLocal8Bit(),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // ssh runs the command line it is given here; rsync copies nothing, and counts
        // the copies back under way at once.
        writeFile(dir.filePath("bin/ssh"), "#!/bin/bash\nexec bash -c \"${@: -1}\"\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Only calls with --inplace count as copies back; others are logged and end at once. Such
        // a call adds 1 to "fetches", waits 0.3 s so that copies started together overlap, then
        // takes 1 off. The lock keeps the sum right when calls run side by side, and
        // "fetches.most" keeps the highest value reached.
        writeFile(dir.filePath("bin/rsync"),
                  QStringLiteral("#!/bin/bash\n"
                                 "cd '%1' || exit 99\n"
                                 "echo \"rsync $*\" >> log\n"
                                 "[[ \" $* \" == *' --inplace '* ]] || exit 0\n"
                                 "count() { flock 9; n=$(( $(cat fetches 2>/dev/null || echo 0) "
                                 "+ $1 )); echo $n > fetches;\n"
                                 "  (( n > $(cat fetches.most 2>/dev/null || echo 0) )) && "
                                 "echo $n > fetches.most; flock -u 9; }\n"
                                 "exec 9> fetches.lock\n"
                                 "count 1; sleep 0.3; count -1\n")
                      .arg(dir.path())
                      .toLocal8Bit(),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind bin, because the scripts themselves need bash, cat, sleep and
        // flock from it.
        qputenv("PATH", dir.filePath("bin").toLocal8Bit() + ':' + path);
    }
    // PATH belongs to the whole process, so it must be put back before the next test, which may
    // want the real programs. The temporary folder goes after this, when the members are
    // destroyed.
    ~StandInSlurm() { qputenv("PATH", path); }

    // The answers to the program's calls, in turn; a delay in seconds before one.
    void answer(const char *program, const QList<Answer> &answers, double delay = 0)
    {
        // Files are numbered from 1, as the script's counter gives 1 to the first call. The
        // counter is not set back here: a single answer replaced in the middle of a test is still
        // found by call 7, through the ".last" file.
        for (int i = 0; i < answers.size(); ++i) {
            const QString base = dir.filePath(QStringLiteral("%1.%2").arg(program).arg(i + 1));
            // The script tells by this file whether an answer with that number exists, so it is
            // written even when the exit code is 0.
            writeFile(base + ".exit", QByteArray::number(answers[i].exitCode));
            writeFile(base + ".out", answers[i].out);
            writeFile(base + ".err", answers[i].err);
            // Written beside each answer of the list, and only for a real delay, since the script
            // sleeps whenever the file is there.
            if (delay > 0)
                writeFile(base + ".delay", QByteArray::number(delay));
        }
        // The number used once the calls outrun the list. The list must therefore hold at least
        // one answer; with none, the script would look for an answer 0.
        writeFile(dir.filePath(QStringLiteral("%1.last").arg(program)),
                  QByteArray::number(answers.size()));
    }

    // One line a call: the program's name, then its arguments joined by single spaces without
    // quotes, so an argument with a space in it looks like two. Before the first call there is no
    // log and the list is empty.
    QStringList calls() const
    {
        return QString::fromLocal8Bit(readFile(dir.filePath("log")))
            .split('\n', Qt::SkipEmptyParts);
    }
    // The anchor and the space after the name keep a program's name from matching inside another
    // call's arguments.
    QStringList calls(const QString &program) const
    {
        return calls().filter(QRegularExpression('^' + program + ' '));
    }
    // The most copies back that were under way at once.
    int mostFetchesAtOnce() const { return readFile(dir.filePath("fetches.most")).toInt(); }

  private:
    // Holds bin and the working files of the scripts, and is deleted together with this object.
    QTemporaryDir dir;
    QByteArray path;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a test once for each row
// of its _data slot. Most tests start or attach one job and let a BackendRecord gather what the
// backend reports until the job ends.
class TestSlurmBackendFaults : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void settingsProblemIsTheReason();
    void sbatchMissing();
    void unreachableHost_data();
    void unreachableHost();
    void recordWithoutSlurmId();
    void recordOfAnotherWayThereIsNotFollowed_data();
    void recordOfAnotherWayThereIsNotFollowed();
    void recordedPlaceIsChecked_data();
    void recordedPlaceIsChecked();
    void recordWithAnIdNotKnownIsLookedFor_data();
    void recordWithAnIdNotKnownIsLookedFor();
    void stopOfAnUnknownJob();
    void accountingLagsBehindTheEnd();
    void stopWhileSbatchIsAtWork();
    void refusedScancelLeavesTheJobGoing();
    void manyEndingInOnePoll_data();
    void manyEndingInOnePoll();

  private:
    JobRequest job(const QString &name);
    // One folder for the whole run, shared by all tests, so jobs that must not mix need names of
    // their own.
    QTemporaryDir root;
};

void TestSlurmBackendFaults::initTestCase()
{
    // If this fails, Qt Test runs none of the tests, which would have no folder to work in.
    QVERIFY(root.isValid());
}

// The job's folder is "molecules/<name>" below root. recordWithAnIdNotKnownIsLookedFor builds the
// same path by hand for its queue rows, so the two must stay alike.
JobRequest TestSlurmBackendFaults::job(const QString &name)
{
    return prepareJob(root.filePath("molecules"), name);
}

void TestSlurmBackendFaults::settingsProblemIsTheReason()
{
    SlurmSettings settings = onCluster();
    // The first line is a proper #SBATCH line and passes; the second is not, and the message
    // expected below names that one alone.
    settings.extraLines = QStringLiteral("#SBATCH --hold\nrm -rf ~");
    SlurmBackend backend(settings);
    BackendRecord record(backend);
    const JobRequest request = job("bad settings");
    backend.start(request);
    QVERIFY(record.outcomes.isEmpty()); // told from the event loop, not inside start()
    QVERIFY(record.waitForEnd(request.id, 5000));
    QCOMPARE(record.outcomes[request.id],
             JobOutcome::couldNotStart("Extra #SBATCH lines: \"rm -rf ~\" is not an #SBATCH line"));
    // The settings are checked before anything is written, so a refused job leaves no script
    // behind.
    QVERIFY(!QFile::exists(paths::join(request.jobFolder, "job.sh")));
}

void TestSlurmBackendFaults::sbatchMissing()
{
    const QByteArray path = qgetenv("PATH");
    // This folder is not created, so no program at all can be found through PATH.
    qputenv("PATH", root.filePath("empty").toLocal8Bit());
    // A failing QVERIFY returns from the test at once; the guard restores PATH on that way out
    // too, or the tests after it would find no programs.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    SlurmBackend backend(onCluster());
    BackendRecord record(backend);
    const JobRequest request = job("no sbatch");
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 10000));
    const JobOutcome outcome = record.outcomes[request.id];
    QCOMPARE(outcome.kind, JobOutcome::CouldNotStart);
    // What follows the colon is the reason given for the failed start, so only the fixed beginning
    // is compared.
    QVERIFY2(outcome.detail.startsWith("sbatch could not be started: "),
             qPrintable(outcome.detail));
    // Nothing lost: the script is there to submit by hand.
    QVERIFY(QFile::exists(paths::join(request.jobFolder, "job.sh")));
}

// The two rows differ in the step that first touches the host: copying the folder, or, where the
// filesystem is shared and nothing is copied, the submission itself.
void TestSlurmBackendFaults::unreachableHost_data()
{
    QTest::addColumn<bool>("sharedFilesystem");
    QTest::addColumn<QString>("start");
    QTest::newRow("copying the folder there")
        << false << "could not copy the job folder to 127.0.0.1:/scratch/jobs/";
    QTest::newRow("submitting on a shared filesystem")
        << true << "could not reach 127.0.0.1 over SSH: ";
}

// Port 1 of this computer: nothing listens there, so ssh is refused at once.
void TestSlurmBackendFaults::unreachableHost()
{
    QFETCH(bool, sharedFilesystem);
    QFETCH(QString, start);
    SlurmSettings settings = onCluster();
    settings.overSsh = true;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = 1;
    settings.remoteFolder = QStringLiteral("/scratch/jobs");
    settings.sharedFilesystem = sharedFilesystem;
    SlurmBackend backend(settings);
    BackendRecord record(backend);
    const JobRequest request = job("unreachable");
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 30000));
    const JobOutcome outcome = record.outcomes[request.id];
    QCOMPARE(outcome.kind, JobOutcome::CouldNotStart);
    QVERIFY2(outcome.detail.startsWith(start), qPrintable(outcome.detail));
    QVERIFY2(outcome.detail.endsWith("ssh: connect to host 127.0.0.1 port 1: Connection refused"),
             qPrintable(outcome.detail));
}

void TestSlurmBackendFaults::recordWithoutSlurmId()
{
    SlurmBackend backend(onCluster());
    BackendRecord record(backend);
    const JobRequest request = job("no id");
    // A default JobProcess has an empty id. That ends the job as Unknown, unlike the id "?", which
    // makes the backend look for the job in the queue.
    backend.attach(request, JobProcess{});
    QVERIFY(record.waitForEnd(request.id, 5000));
    QCOMPARE(record.outcomes[request.id].kind, JobOutcome::Unknown);
    QCOMPARE(record.outcomes[request.id].detail, QStringLiteral("\"\" is not a Slurm job id"));
}

void TestSlurmBackendFaults::recordOfAnotherWayThereIsNotFollowed_data()
{
    QTest::addColumn<QString>("settingsHost"); // empty: the Slurm commands of this computer
    QTest::addColumn<int>("settingsPort");
    QTest::addColumn<QString>("settingsUser");
    QTest::addColumn<QString>("location"); // as the job's record keeps it
    QTest::addColumn<QString>("why");      // empty: followed
    QTest::newRow("here and here") << "" << 0 << ""
                                   << ""
                                   << "";
    // User, host and port all agree with the settings. The folder behind them plays no part in the
    // comparison, as "/scratch/a" is not the settings' "/scratch".
    QTest::newRow("the same login") << "login.example.org" << 22 << "chemist"
                                    << "ssh://chemist@login.example.org:22/scratch/a"
                                    << "";
    QTest::newRow("here, and now over SSH")
        << "login.example.org" << 0 << ""
        << ""
        << "submitted with the Slurm commands of this computer, while jobs now go over SSH to "
           "ssh://login.example.org";
    QTest::newRow("over SSH, and now here")
        << "" << 0 << ""
        << "ssh://chemist@login.example.org/scratch/a"
        << "submitted over SSH to ssh://chemist@login.example.org, while jobs now go with the "
           "Slurm commands of this computer";
    QTest::newRow("another login") << "login.example.org" << 0 << ""
                                   << "ssh://other.example.org/scratch/a"
                                   << "submitted over SSH to ssh://other.example.org, while jobs "
                                      "now go over SSH to ssh://login.example.org";
    // The same host is not enough: another user name is another login, and the job is not
    // followed.
    QTest::newRow("another user") << "login.example.org" << 0 << "chemist"
                                  << "ssh://someone@login.example.org/scratch/a"
                                  << "submitted over SSH to ssh://someone@login.example.org, "
                                     "while jobs now go over SSH to "
                                     "ssh://chemist@login.example.org";
}

// The transport comes from the settings, never from the record: a job submitted another
// way is left for a run set up that way.
void TestSlurmBackendFaults::recordOfAnotherWayThereIsNotFollowed()
{
    QFETCH(QString, settingsHost);
    QFETCH(int, settingsPort);
    QFETCH(QString, settingsUser);
    QFETCH(QString, location);
    QFETCH(QString, why);
    SlurmSettings settings = onCluster();
    // The row's host decides the way: empty means the commands of this computer, anything else
    // SSH.
    settings.overSsh = !settingsHost.isEmpty();
    settings.host = settingsHost;
    settings.port = settingsPort;
    settings.user = settingsUser;
    settings.remoteFolder = QStringLiteral("/scratch");
    const SlurmBackend backend(settings);
    JobProcess process;
    // An ordinary id, the same in every row, so that only the place can decide the answer.
    process.schedulerJobId = QStringLiteral("4182");
    process.location = location;
    // No value means the job can be followed; it is turned into the empty text that such rows
    // carry in "why".
    QCOMPARE(backend.whyNotFollowed(process).value_or(QString()), why);
}

void TestSlurmBackendFaults::recordedPlaceIsChecked_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("detail");
    // The text is made by remoteLocationText, so it can be read back as a place and fails later,
    // at the check of the user name. That is why this row's message differs from those of the rows
    // below, which are not places at all.
    const QString user = remoteLocationText({"cluster.invalid", 0, "--rsh=touch pwned"}, "/s/1");
    QTest::newRow("user that is an rsync option")
        << user
        << "the job's recorded place " + user +
               " is refused: User: \"--rsh=touch pwned\" is not a user name";
    // A host that begins with a dash would be taken by ssh as an option.
    QTest::newRow("host that is an ssh option")
        << "ssh://-oProxyCommand=x/s/1"
        << "\"ssh://-oProxyCommand=x/s/1\" is not a place a Slurm job was submitted from";
    // The highest port there is is 65535.
    QTest::newRow("port out of range")
        << "ssh://cluster.invalid:70000/s/1"
        << "\"ssh://cluster.invalid:70000/s/1\" is not a place a Slurm job was submitted from";
    // Nothing follows the host, so there is no folder to copy back from.
    QTest::newRow("folder that is no full path")
        << "ssh://cluster.invalid"
        << "\"ssh://cluster.invalid\" is not a place a Slurm job was submitted from";
    QTest::newRow("not a place at all")
        << "-oProxyCommand=touch pwned"
        << "\"-oProxyCommand=touch pwned\" is not a place a Slurm job was submitted from";
}

// A record is anybody's file: what it names never reaches ssh or rsync unchecked.
void TestSlurmBackendFaults::recordedPlaceIsChecked()
{
    QFETCH(QString, location);
    QFETCH(QString, detail);
    StandInSlurm slurm;
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = job("recorded place");
    JobProcess recorded;
    // A proper id, so that the refusal comes from the place and not from the id.
    recorded.schedulerJobId = QStringLiteral("80");
    recorded.location = location;
    backend.attach(request, recorded);
    QVERIFY(record.waitForEnd(request.id, 5000));
    QCOMPARE(record.outcomes[request.id].detail, detail);
    // The whole outcome: Unknown, with -1 and 0 in the number fields, as there is no ending to
    // tell of.
    QCOMPARE(record.outcomes[request.id], (JobOutcome{JobOutcome::Unknown, -1, 0, detail}));
    QVERIFY(!record.started.contains(request.id));
    QCOMPARE(slurm.calls(), QStringList());
    // A refused record is not kept as a running job, so there is nothing to stop afterwards.
    QCOMPARE(backend.stop(request.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::NotRunning));
}

// Lets the type be used as a column of test data. It has to stand outside any namespace and before
// the first use.
Q_DECLARE_METATYPE(QList<StandInSlurm::Answer>)

void TestSlurmBackendFaults::recordWithAnIdNotKnownIsLookedFor_data()
{
    QTest::addColumn<QList<StandInSlurm::Answer>>("searches"); // what each search finds
    QTest::addColumn<QStringList>("warnings");
    // A queue row in the order the search asks for: id, state, name, working folder. The folder is
    // added in each row below.
    const QByteArray row = "81|RUNNING|not known|";
    const QString folder = root.filePath("molecules/not known");
    QTest::newRow("listed at once")
        << QList<StandInSlurm::Answer>{{0, row + folder.toUtf8() + '\n', {}}} << QStringList{};
    // The first search finds the name but not the folder, so 79 is passed over and the backend
    // searches again; the second lists 81 in the right folder beside it.
    QTest::newRow("a namesake in another folder, then the job")
        << QList<StandInSlurm::Answer>{{0, "79|RUNNING|not known|/elsewhere\n", {}},
                                       {0,
                                        row + folder.toUtf8() +
                                            "\n79|RUNNING|not known|/elsewhere\n",
                                        {}}}
        << QStringList{};
    // Jobs 78 and 81 both match name and folder at first. The backend does not choose between them
    // but searches again until 81 is alone.
    QTest::newRow("two in the folder, then one")
        << QList<StandInSlurm::Answer>{{0,
                                        "78|COMPLETED|not known|" + folder.toUtf8() + '\n' + row +
                                            folder.toUtf8() + '\n',
                                        {}},
                                       {0, row + folder.toUtf8() + '\n', {}}}
        << QStringList{};
    // A search that fails is not the same as one that finds nothing: the user is warned with the
    // command's own words, and the search is repeated.
    QTest::newRow("the cluster silent, then the job")
        << QList<StandInSlurm::Answer>{{1,
                                        {},
                                        "slurm_load_jobs error: Unable to contact slurm controller "
                                        "(connect failure)\n"},
                                       {0, row + folder.toUtf8() + '\n', {}}}
        << QStringList{"The cluster does not answer, so the job is not found yet: slurm_load_jobs "
                       "error: Unable to contact slurm controller (connect failure)"};
}

// The program ended before the job was found: started again, it looks for the job as
// the first one did, and follows it once the queue names it alone.
void TestSlurmBackendFaults::recordWithAnIdNotKnownIsLookedFor()
{
    QFETCH(QList<StandInSlurm::Answer>, searches);
    QFETCH(QStringList, warnings);
    StandInSlurm slurm;
    // Searches and polls are both squeue calls and share one list, so the answers must stand in
    // the order of the calls: first the row's searches, then one poll that sees the job running
    // and one that sees it over.
    QList<StandInSlurm::Answer> squeue = searches;
    squeue << StandInSlurm::Answer{0, "81|RUNNING|None\n", {}}
           << StandInSlurm::Answer{0, "81|COMPLETED|None\n", {}};
    slurm.answer("squeue", squeue);
    slurm.answer("sacct", {{1, {}, "Slurm accounting storage is disabled\n"}});
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = job("not known");
    // The exit code the job left in its folder, in place before attach. Accounting answers with an
    // error in this test and cannot give one.
    QVERIFY(writeFile(paths::join(request.jobFolder, "job.exit"), "0\n"));
    QStringList startedAs;
    connect(&backend, &JobBackend::started, this,
            [&](const JobId &, const JobProcess &process) { startedAs << process.schedulerJobId; });
    JobProcess recorded;
    // The mark for an id that was not known when the record was written.
    recorded.schedulerJobId = QStringLiteral("?");
    backend.attach(request, recorded);
    QVERIFY(record.waitForEnd(request.id, 10000));

    QCOMPARE(record.outcomes[request.id].kind, JobOutcome::Completed);
    // Started is told twice: at once with the mark from the record, and again with the real id
    // when the job is found, so that the record can be brought up to date.
    QCOMPARE(startedAs, (QStringList{"?", "81"}));
    // The job stays "submitted" for as long as it is looked for, and goes on to "queued" only once
    // it is found.
    QCOMPARE(record.stateNames(request.id), (QStringList{"submitted", "queued", "running"}));
    QCOMPARE(record.warnings.value(request.id), warnings);
    const QStringList calls = slurm.calls("squeue");
    // Every search answer is used once, then come two polls: with two searches, four calls. A
    // search after the job was found would make the number too high.
    QCOMPARE(calls.size(), searches.size() + 2);
    for (const QString &search : calls.mid(0, searches.size()))
        QCOMPARE(search,
                 QStringLiteral("squeue --me -h -r -t all --name=not known -o %i|%T|%j|%Z"));
    // Once the id is known, squeue is asked by id, and for the reason instead of name and folder.
    const QString poll = QStringLiteral("squeue -h -r -t all -j 81 -o %i|%T|%r");
    QCOMPARE(calls.mid(searches.size()), (QStringList{poll, poll}));
}

void TestSlurmBackendFaults::stopOfAnUnknownJob()
{
    SlurmBackend backend(onCluster());
    // An id the backend has never been given is an ordinary answer, not an error.
    QCOMPARE(backend.stop(JobId::create()),
             Result<JobBackend::StopResult>(JobBackend::StopResult::NotRunning));
}

// For a few seconds after the end, sacct still shows the job pending or running; a
// short job may end before any poll saw it running.
void TestSlurmBackendFaults::accountingLagsBehindTheEnd()
{
    StandInSlurm slurm;
    slurm.answer("sbatch", {{0, "77\n", {}}});
    // The queue shows the job waiting and then over, with no poll in between that sees it running.
    slurm.answer("squeue", {{0, "77|PENDING|None\n", {}}, {0, "77|COMPLETED|None\n", {}}});
    // Four answers, of which the first three tell of no ending: no row yet, still pending, still
    // running. Each makes the backend ask again, so exactly four calls are expected below.
    slurm.answer("sacct", {{0, "", {}},
                           {0, "PENDING|0:0\n", {}},
                           {0, "RUNNING|0:0\n", {}},
                           {0, "COMPLETED|0:0\n", {}}});
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = job("lagging");
    backend.start(request);
    QVERIFY(record.waitForEnd(request.id, 10000));
    QCOMPARE(record.outcomes[request.id].kind, JobOutcome::Completed);
    // No "running" is made up afterwards for a job that was not seen running.
    QCOMPARE(record.stateNames(request.id), QStringList{"queued"});
    QCOMPARE(slurm.calls().filter(QRegularExpression("^sacct ")).size(), 4);
    QCOMPARE(slurm.calls().filter(QRegularExpression("^sacct ")).last(),
             QStringLiteral("sacct -n -P -X -j 77 -o State,ExitCode"));
}

// A stop before sbatch has answered cancels the job as soon as it has its id.
void TestSlurmBackendFaults::stopWhileSbatchIsAtWork()
{
    StandInSlurm slurm;
    // The second of delay is the time in which the stop has to arrive, while the job has no id
    // yet.
    slurm.answer("sbatch", {{0, "78\n", {}}}, 1.0);
    slurm.answer("squeue", {{0, "78|CANCELLED|None\n", {}}});
    slurm.answer("sacct", {{1, {}, "Slurm accounting storage is disabled\n"}});
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = job("early stop");
    backend.start(request);
    // The stand-in sbatch writes down its call before it waits to answer.
    QTRY_VERIFY_WITH_TIMEOUT(!slurm.calls().filter(QRegularExpression("^sbatch ")).isEmpty(),
                             10000);
    // The stop is accepted at once, although there is nothing yet that scancel could be given.
    QCOMPARE(backend.stop(request.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::Requested));
    QVERIFY(record.waitForEnd(request.id, 10000));
    // Slurm's CANCELLED counts as stopped by the user because a stop was asked for here. In
    // manyEndingInOnePoll, where none was, the same state gives Cancelled.
    QCOMPARE(record.outcomes[request.id].kind, JobOutcome::StoppedByUser);
    QVERIFY(record.started.contains(request.id));
    QVERIFY(slurm.calls().contains("scancel 78"));
    // The stop came before the job was seen in the queue, so neither "queued" nor "running" is
    // told.
    QCOMPARE(record.stateNames(request.id), QStringList{"stopping"});
}

void TestSlurmBackendFaults::refusedScancelLeavesTheJobGoing()
{
    StandInSlurm slurm;
    slurm.answer("sbatch", {{0, "79\n", {}}});
    // This single answer is repeated at every poll, so the job goes on running whatever scancel
    // says.
    slurm.answer("squeue", {{0, "79|RUNNING|None\n", {}}});
    slurm.answer(
        "scancel",
        {{1, {}, "scancel: error: Kill job error on job id 79: Access/permission denied\n"}});
    SlurmBackend backend(onCluster());
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    const JobRequest request = job("refused stop");
    backend.start(request);
    QVERIFY(record.waitForState(request.id, JobState::Running, 10000));
    QCOMPARE(backend.stop(request.id),
             Result<JobBackend::StopResult>(JobBackend::StopResult::Requested));
    // stop() has already answered Requested; the refusal comes later, from the event loop, and is
    // told as a warning.
    QVERIFY(QTest::qWaitFor([&] { return !record.warnings[request.id].isEmpty(); }, 10000));
    QCOMPARE(record.warnings[request.id],
             QStringList{"The job could not be stopped: scancel: Kill job error on job id 79: "
                         "Access/permission denied"});
    // After the refusal the job goes back from "stopping" to "running", so it is not left looking
    // as if it were about to end.
    QCOMPARE(record.stateNames(request.id),
             (QStringList{"queued", "running", "stopping", "running"}));
    // Polls go one at a time: once four more have begun, three have been answered
    // "running" since the refusal, and the job goes on.
    const int polls = backend.queuePolls();
    QTRY_VERIFY_WITH_TIMEOUT(backend.queuePolls() > polls + 3, 10000);
    QVERIFY(!record.outcomes.contains(request.id));
}

Q_DECLARE_METATYPE(JobOutcome::Kind)

void TestSlurmBackendFaults::manyEndingInOnePoll_data()
{
    QTest::addColumn<bool>("study");
    QTest::newRow("the tasks of one study's array") << true;
    QTest::newRow("jobs of their own") << false;
}

// All end between two polls, over SSH: one sacct learns every ending, and no more
// copies back run at once than the limit, each job's folder among them.
void TestSlurmBackendFaults::manyEndingInOnePoll()
{
    QFETCH(bool, study);
    // Twenty tasks in one array, or eight jobs each submitted alone.
    const int count = study ? 20 : 8;
    // How each ends, by its place: as accounting has it, and what that makes of it. The
    // study's last tasks never started; accounting has them in one row of the array.
    const auto accounted = [&](int place) {
        // This has to be asked first: place 16 also leaves 1 when divided by 3, but it never
        // started and must not count as failed. Of the others, places 1, 4, 7 and so on fail, and
        // the rest complete.
        if (study && place >= 15)
            return std::pair<QByteArray, JobOutcome::Kind>{"CANCELLED by 0|0:0",
                                                           JobOutcome::Cancelled};
        if (place % 3 == 1)
            return std::pair<QByteArray, JobOutcome::Kind>{"FAILED|2:0", JobOutcome::Failed};
        return std::pair<QByteArray, JobOutcome::Kind>{"COMPLETED|0:0", JobOutcome::Completed};
    };
    StandInSlurm slurm;
    QList<StandInSlurm::Answer> submits;
    QByteArray queued, over, records;
    for (int place = 0; place < count; ++place) {
        // Slurm names the task at place 3 "90_3", while a job of its own gets an id, here 103.
        const QByteArray name =
            study ? "90_" + QByteArray::number(place) : QByteArray::number(100 + place);
        submits << StandInSlurm::Answer{0, QByteArray::number(study ? 90 : 100 + place) + "\n", {}};
        queued += name + "|RUNNING|None\n";
        over += name + "|COMPLETED|None\n";
        if (!study || place < 15)
            records += name + '|' + accounted(place).first + '\n';
    }
    // Tasks 15 to 19 share this one row, so the backend has to unfold the range to find their
    // ending. The %4 is the array's limit of tasks at once, the same 4 that each request carries
    // below.
    if (study)
        records += "90_[15-19%4]|" + accounted(15).first + '\n';
    slurm.answer("sbatch", submits);
    slurm.answer("squeue", {{0, queued, {}}});
    slurm.answer("sacct", {{0, records, {}}});

    SlurmSettings settings = onCluster();
    settings.overSsh = true;
    settings.host = QStringLiteral("cluster.invalid");
    settings.remoteFolder = QStringLiteral("/scratch/jobs");
    SlurmBackend backend(settings);
    backend.setTiming(quickTiming());
    BackendRecord record(backend);
    QVector<JobRequest> requests;
    const QString studyId = JobId::create().toText();
    for (int place = 0; place < count; ++place) {
        // The name holds the row's flag and the place, so the folders of the two rows do not mix.
        requests << job(QStringLiteral("ending %1 %2").arg(study).arg(place));
        if (study)
            requests.last().study = {studyId, place, 4};
    }
    if (study)
        backend.startStudy(requests);
    for (const JobRequest &request : requests)
        if (!study)
            backend.start(request);
    // Every job has to be seen running before the queue's answer is changed, or some might end in
    // another poll than the rest.
    for (const JobRequest &request : requests)
        QVERIFY(record.waitForState(request.id, JobState::Running, 30000));
    // From the next poll on, all jobs are over at once.
    slurm.answer("squeue", {{0, over, {}}});
    QVERIFY(QTest::qWaitFor([&] { return record.outcomes.size() == count; }, 30000));

    const QStringList sacct = slurm.calls("sacct");
    // One call for all endings; asking for each job would give 8 or 20.
    QCOMPARE(sacct.size(), 1);
    QStringList named;
    for (int place = 0; place < count; ++place)
        named << QString::number(100 + place);
    // For the study the array's id covers every task; jobs of their own are listed as "100,101" up
    // to 107.
    QCOMPARE(sacct.first(), QStringLiteral("sacct -n -P -X -j %1 -o JobID,State,ExitCode")
                                .arg(study ? QStringLiteral("90") : named.join(',')));
    // Without this, the limit below would also hold if no copy had been counted.
    QVERIFY2(slurm.mostFetchesAtOnce() >= 1, "no copy back counted");
    QVERIFY2(slurm.mostFetchesAtOnce() <= SlurmBackend::Timing{}.fetchesAtOnce,
             qPrintable(QString::number(slurm.mostFetchesAtOnce())));
    // Only the copies back have --inplace; the copies that took the folders there are left out.
    const QStringList fetches = slurm.calls("rsync").filter(" --inplace ");
    for (const JobRequest &request : requests) {
        const QString scheduled = record.started[request.id].schedulerJobId;
        // A job of its own got its id by the turn of its sbatch call, which need not be the order
        // of the requests, so its place is worked out from the id: 103 gives 3. A task keeps its
        // place as its row in the study.
        const int place = study ? request.study.row : scheduled.toInt() - 100;
        const JobOutcome outcome = record.outcomes[request.id];
        QVERIFY2(outcome.kind == accounted(place).second,
                 qPrintable(scheduled + ": " + described(outcome)));
        QVERIFY(record.warnings[request.id].isEmpty());
        // Copied back alone, or with others below the study folder there.
        QVERIFY2(!fetches.filter(' ' + request.jobFolder + '/').isEmpty() ||
                     !fetches.filter("/./" + paths::fileName(request.jobFolder) + "/ ").isEmpty(),
                 qPrintable(request.jobFolder));
    }
    // A study's tasks come back in a few copies, not one each.
    if (study)
        QVERIFY2(fetches.size() < count, qPrintable(fetches.join('\n')));
}

// A main without a GUI, so the tests need no display. The moc file is included because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSlurmBackendFaults)
#include "tst_slurm_backend_faults.moc"
