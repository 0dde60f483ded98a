// Which unfinished jobs of the history a start of the program takes on, by where and
// when they were started: a table over the computer, its start, the backend, the job's
// state and whether the program that follows it still runs; and which programs still
// run.

#include "common/process_tree.h"
#include "history/reattach.h"

#include <QProcess>
#include <QtTest>

// Checks two decisions a starting program makes about jobs left in the history. The first is a
// table: each row supplies a record's computer, boot id, backend, state and pid, and a flag for
// whether its follower runs, and chooseReattach has to give the row's choice. The computer asking
// is fixed, so only the record and the flag vary, and no real process is needed. The second check
// runs stillRuns against a live child process, before and after it is killed.
Q_DECLARE_METATYPE(Reattach)

namespace {

// Rows with boot-1 therefore stand for an earlier start of this same computer, and rows with
// workstation-b for a different one.
const MachineIdentity here{QStringLiteral("workstation-a"), QStringLiteral("boot-2")};

} // namespace

class TestReattachChoice : public QObject
{
    Q_OBJECT
  private slots:
    void choices_data();
    void choices();
    void programsThatStillRun();
};

void TestReattachChoice::choices_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("bootId");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<JobState>("state");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<bool>("followerRuns");
    QTest::addColumn<Reattach>("choice");
    QTest::newRow("this computer, this start")
        << "workstation-a"
        << "boot-2"
        << "local" << JobState::Running << qint64(4242) << false << Reattach::Follow;
    // The boot id equals the one of this computer on purpose, so the host name alone has to
    // decide.
    QTest::newRow("another computer's local job")
        << "workstation-b"
        << "boot-2"
        << "local" << JobState::Running << qint64(4242) << false << Reattach::LeaveAlone;
    QTest::newRow("another computer's Slurm job")
        << "workstation-b"
        << "boot-9"
        << "slurm" << JobState::Queued << qint64(0) << false << Reattach::LeaveAlone;
    QTest::newRow("another computer's waiting study job")
        << "workstation-b"
        << "boot-9"
        << "local" << JobState::Waiting << qint64(0) << false << Reattach::LeaveAlone;
    QTest::newRow("before a restart: a running local job")
        << "workstation-a"
        << "boot-1"
        << "local" << JobState::Running << qint64(4242) << false << Reattach::EndRestarted;
    QTest::newRow("before a restart: a job stopping")
        << "workstation-a"
        << "boot-1"
        << "local" << JobState::Stopping << qint64(4242) << false << Reattach::EndRestarted;
    // A waiting job has pid 0: no process of it was lost in the restart, so it can still be taken
    // on, unlike the running and stopping rows above.
    QTest::newRow("before a restart: a study's job that only waited")
        << "workstation-a"
        << "boot-1"
        << "local" << JobState::Waiting << qint64(0) << false << Reattach::Follow;
    QTest::newRow("before a restart: a Slurm job runs on its cluster")
        << "workstation-a"
        << "boot-1"
        << "slurm" << JobState::Running << qint64(0) << false << Reattach::Follow;
    QTest::newRow("this start: another window follows the running job")
        << "workstation-a"
        << "boot-2"
        << "local" << JobState::Running << qint64(4242) << true << Reattach::LeaveAlone;
    QTest::newRow("this start: another window's study job waits its turn there")
        << "workstation-a"
        << "boot-2"
        << "local" << JobState::Waiting << qint64(0) << true << Reattach::LeaveAlone;
    QTest::newRow("this start: another window follows the Slurm job")
        << "workstation-a"
        << "boot-2"
        << "slurm" << JobState::Queued << qint64(0) << true << Reattach::LeaveAlone;
    // The flag is true, yet the choice is Follow: a pid recorded under boot-1 says nothing about
    // the processes of boot-2.
    QTest::newRow("before a restart, a process with the follower's id is no follower")
        << "workstation-a"
        << "boot-1"
        << "local" << JobState::Waiting << qint64(0) << true << Reattach::Follow;
    // Empty host and boot id differ from this computer's, but must not count as another computer
    // or an earlier start.
    QTest::newRow("recorded before computers were kept")
        << ""
        << ""
        << "local" << JobState::Running << qint64(4242) << false << Reattach::Follow;
}

void TestReattachChoice::choices()
{
    QFETCH(QString, host);
    QFETCH(QString, bootId);
    QFETCH(QString, backend);
    QFETCH(JobState, state);
    QFETCH(qint64, pid);
    QFETCH(bool, followerRuns);
    QFETCH(Reattach, choice);
    JobRecord record;
    record.machine = MachineIdentity{host, bootId};
    record.backend = backend;
    record.state = state;
    record.process.pid = pid;
    QCOMPARE(chooseReattach(record, here, followerRuns), choice);
}

// A program runs while that very process does: not once it has ended, nor a later
// process that got its id, and this program runs.
void TestReattachChoice::programsThatStillRun()
{
    QVERIFY(stillRuns(thisProgram()));
    QVERIFY(thisProgram().startTime > 0);
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(sleeper.waitForStarted(10000));
    // The start time has to be read while the child lives, since its entry goes away with it.
    const std::optional<ProcessEntry> entry = readProcessEntry(pid_t(sleeper.processId()));
    QVERIFY(entry);
    const ProgramIdentity running{sleeper.processId(), entry->startTime};
    QVERIFY(stillRuns(running));
    // The same pid with a start time one higher plays the later process that was given a used id.
    QVERIFY(!stillRuns(ProgramIdentity{running.pid, running.startTime + 1}));
    QVERIFY(!stillRuns(ProgramIdentity{}));
    sleeper.kill();
    // Waiting also reaps the child. Without it the check below could run before the kill took
    // effect.
    QVERIFY(sleeper.waitForFinished(10000));
    QVERIFY(!stillRuns(running));
}

QTEST_APPLESS_MAIN(TestReattachChoice)
#include "tst_reattach_choice.moc"
