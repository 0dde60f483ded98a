// Which unfinished jobs of the history a start of the program takes on, by where and
// when they were started: a table over the computer, its start, the backend and the
// job's state.

#include "history/reattach.h"

#include <QtTest>

Q_DECLARE_METATYPE(Reattach)

namespace {

const MachineIdentity here{QStringLiteral("workstation-a"), QStringLiteral("boot-2")};

} // namespace

class TestReattachChoice : public QObject
{
    Q_OBJECT
  private slots:
    void choices_data();
    void choices();
};

void TestReattachChoice::choices_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("bootId");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<JobState>("state");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<Reattach>("choice");
    QTest::newRow("this computer, this start")
        << "workstation-a"
        << "boot-2"
        << "local" << JobState::Running << qint64(4242) << Reattach::Follow;
    QTest::newRow("another computer's local job")
        << "workstation-b"
        << "boot-2"
        << "local" << JobState::Running << qint64(4242) << Reattach::LeaveAlone;
    QTest::newRow("another computer's Slurm job")
        << "workstation-b"
        << "boot-9"
        << "slurm" << JobState::Queued << qint64(0) << Reattach::LeaveAlone;
    QTest::newRow("another computer's waiting study job")
        << "workstation-b"
        << "boot-9"
        << "local" << JobState::Waiting << qint64(0) << Reattach::LeaveAlone;
    QTest::newRow("before a restart: a running local job")
        << "workstation-a"
        << "boot-1"
        << "local" << JobState::Running << qint64(4242) << Reattach::EndRestarted;
    QTest::newRow("before a restart: a job stopping")
        << "workstation-a"
        << "boot-1"
        << "local" << JobState::Stopping << qint64(4242) << Reattach::EndRestarted;
    QTest::newRow("before a restart: a study's job that only waited")
        << "workstation-a"
        << "boot-1"
        << "local" << JobState::Waiting << qint64(0) << Reattach::Follow;
    QTest::newRow("before a restart: a Slurm job runs on its cluster")
        << "workstation-a"
        << "boot-1"
        << "slurm" << JobState::Running << qint64(0) << Reattach::Follow;
    QTest::newRow("recorded before computers were kept")
        << ""
        << ""
        << "local" << JobState::Running << qint64(4242) << Reattach::Follow;
}

void TestReattachChoice::choices()
{
    QFETCH(QString, host);
    QFETCH(QString, bootId);
    QFETCH(QString, backend);
    QFETCH(JobState, state);
    QFETCH(qint64, pid);
    QFETCH(Reattach, choice);
    JobRecord record;
    record.machine = MachineIdentity{host, bootId};
    record.backend = backend;
    record.state = state;
    record.process.pid = pid;
    QCOMPARE(chooseReattach(record, here), choice);
}

QTEST_APPLESS_MAIN(TestReattachChoice)
#include "tst_reattach_choice.moc"
