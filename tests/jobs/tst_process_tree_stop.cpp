#include "common/pidfd.h"
#include "jobs/job_stop.h"
#include "stand_ins.h"
#include "support/case_folder.h"
#include "support/process_table.h"

#include <QtTest>

#include <csignal>
#include <memory>

using namespace std::chrono_literals;

namespace {

const char *resultName(StopOutcome::Result result)
{
    switch (result) {
    case StopOutcome::Stopped:
        return "Stopped";
    case StopOutcome::ShellGone:
        return "ShellGone";
    case StopOutcome::AccessDenied:
        return "AccessDenied";
    case StopOutcome::Failed:
        return "Failed";
    }
    return "?";
}

// Stops a process of the tree and waits until it is stopped, so that a caught signal
// sent to it afterwards stays pending where the test can see it.
bool stopAndWait(pid_t pid)
{
    if (::kill(pid, SIGSTOP) != 0)
        return false;
    for (int i = 0; i < 2000; ++i) {
        if (stateOf(pid) == 'T')
            return true;
        QTest::qSleep(5);
    }
    return false;
}

// Whether the process in sleep.pid runs the sleep program, waiting for it a while.
// Until the exec, the shell's forked child still has the shell's signal handlers and
// would swallow a TERM.
bool sleepRuns(const CaseFolder &folder)
{
    for (int i = 0; i < 2000; ++i) {
        if (commandNameOf(folder.pid(QStringLiteral("sleep.pid"))) == "sleep")
            return true;
        QTest::qSleep(5);
    }
    return false;
}

} // namespace

namespace QTest {
template <> char *toString(const StopOutcome::Result &result)
{
    return qstrdup(resultName(result));
}
} // namespace QTest

class TestProcessTreeStop : public standin::StandInTest
{
    Q_OBJECT
  private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void descendantsHaveTermBeforeTheShellTakesIt();
    void descendantGetsTheGraceTimeAfterTheShellEnds();
    void whatOutlivesTermIsKilled_data();
    void whatOutlivesTermIsKilled();
    void endedShellIsLeftAsItIs_data();
    void endedShellIsLeftAsItIs();
    void descendantThatEndedEarlierDoesNotMatter_data();
    void descendantThatEndedEarlierDoesNotMatter();
    void otherJobsAreLeftAlone();

  private:
    std::optional<ProcessHandle> start(const QString &command, const CaseFolder &where);
    std::unique_ptr<PidFdsUnavailable> withoutPidFds;
};

std::optional<ProcessHandle> TestProcessTreeStop::start(const QString &command,
                                                        const CaseFolder &where)
{
    auto started = standin::start(command, where);
    if (const QString *error = std::get_if<QString>(&started)) {
        qWarning("startShell failed: %s", qPrintable(*error));
        return std::nullopt;
    }
    const ProcessHandle &shell = std::get<ProcessHandle>(started);
    if (shell.hasPidFd() != !withoutPidFds) {
        qWarning("the shell is not held the way this run asks for");
        return std::nullopt;
    }
    return shell;
}

// Every case runs twice: with pidfds, and as on a kernel or in a sandbox that has
// none, where the shell is signalled by its id until it is reaped and the processes
// below it by their ids after a check of their start times.
void TestProcessTreeStop::initTestCase_data()
{
    QTest::addColumn<bool>("pidfds");
    QTest::newRow("pidfds") << true;
    QTest::newRow("no pidfds") << false;
}

void TestProcessTreeStop::initTestCase()
{
    adoptOrphansAndMoveToAFolder();
}

void TestProcessTreeStop::init()
{
    QFETCH_GLOBAL(bool, pidfds);
    if (!pidfds)
        withoutPidFds = std::make_unique<PidFdsUnavailable>(ENOSYS);
    openCase();
}

void TestProcessTreeStop::cleanup()
{
    closeCase();
    withoutPidFds.reset();
}

// shell -> child.sh -> grandchild.sh -> sleep. Every script catches TERM and logs it.
// The two scripts below the shell are stopped before the stop, so the TERM sent to
// them waits undelivered; when the shell takes its own TERM it looks whether theirs
// is already there, then lets them go on. Each script waits for what is below it and
// logs how that ended: 143 for TERM, 137 would be KILL.
void TestProcessTreeStop::descendantsHaveTermBeforeTheShellTakesIt()
{
    QVERIFY(folder->write(QStringLiteral("grandchild.sh"),
                          "trap 'echo \"grandchild TERM\" >> log; wait $s; echo \"grandchild: "
                          "sleep ended $?\" >> log;"
                          " exit 0' TERM\n"
                          "sleep 100 & s=$!\n"
                          "echo $s > sleep.pid\n"
                          "echo $$ > grandchild.pid\n"
                          "wait\n"));
    QVERIFY(folder->write(
        QStringLiteral("child.sh"),
        "trap 'echo \"child TERM\" >> log; wait $g; echo \"child: grandchild ended $?\" >> log;"
        " exit 0' TERM\n"
        "sh grandchild.sh & g=$!\n"
        "echo $$ > child.pid\n"
        "wait\n"));
    QVERIFY(folder->write(
        QStringLiteral("shell.sh"),
        "# yes when TERM waits undelivered for the (stopped) process $1\n"
        "term_pending() {\n"
        "    while read -r key value; do\n"
        "        if [ \"$key\" = ShdPnd: ]; then\n"
        "            if [ $(( 0x$value & 0x4000 )) -ne 0 ]; then echo yes; else echo no; fi\n"
        "            return\n"
        "        fi\n"
        "    done < /proc/$1/status\n"
        "    echo gone\n"
        "}\n"
        "trap '\n"
        "    child=$(term_pending $(cat child.pid))\n"
        "    grandchild=$(term_pending $(cat grandchild.pid))\n"
        "    kill -CONT $(cat child.pid) $(cat grandchild.pid)\n"
        "    wait $c\n"
        "    status=$?\n"
        "    echo \"shell TERM, pending below: child $child, grandchild $grandchild\" >> log\n"
        "    echo \"shell: child ended $status\" >> log\n"
        "    exit 0' TERM\n"
        "sh child.sh & c=$!\n"
        "wait\n"));

    std::optional<ProcessHandle> shell = start(QStringLiteral(". ./shell.sh"), *folder);
    QVERIFY(shell);
    QTRY_VERIFY_WITH_TIMEOUT(folder->pid(QStringLiteral("child.pid")) &&
                                 folder->pid(QStringLiteral("grandchild.pid")),
                             10000);
    QVERIFY(sleepRuns(*folder));
    QVERIFY(stopAndWait(folder->pid(QStringLiteral("child.pid"))));
    QVERIFY(stopAndWait(folder->pid(QStringLiteral("grandchild.pid"))));

    // Generous: everything here ends on TERM, and the stop returns as soon as it has.
    const StopOutcome outcome = stopProcessTree(*shell, 20s);
    QCOMPARE(outcome.result, StopOutcome::Stopped);

    const QStringList log = folder->lines(QStringLiteral("log"));
    QStringList sorted = log;
    sorted.sort();
    QCOMPARE(sorted, (QStringList{"child TERM", "child: grandchild ended 0", "grandchild TERM",
                                  "grandchild: sleep ended 143",
                                  "shell TERM, pending below: child yes, grandchild yes",
                                  "shell: child ended 0"}));
    // Each script logs what is below it only after that has ended.
    QCOMPARE(log.mid(3), (QStringList{"child: grandchild ended 0",
                                      "shell TERM, pending below: child yes, grandchild yes",
                                      "shell: child ended 0"}));
    QCOMPARE(standin::howItEnded(standin::reap(shell->pid())), QStringLiteral("exit 0"));
}

// The shell (a program that never reaps, so the child's end comes to this process)
// ends on TERM at once; its child needs a moment to finish after TERM. The
// stop waits for the child too, within the grace time, instead of killing it as soon
// as the shell is gone.
void TestProcessTreeStop::descendantGetsTheGraceTimeAfterTheShellEnds()
{
    QVERIFY(folder->write(QStringLiteral("child.sh"),
                          "trap 'sleep 0.3; echo \"child done\" >> log; exit 0' TERM\n"
                          "sleep 100 & echo $! > sleep.pid\n"
                          "echo $$ > child.pid\n"
                          "wait\n"));
    std::optional<ProcessHandle> shell =
        start(QStringLiteral("sh child.sh &\nexec sleep 1000"), *folder);
    QVERIFY(shell);
    QTRY_VERIFY_WITH_TIMEOUT(folder->pid(QStringLiteral("child.pid")) != 0, 10000);
    QVERIFY(sleepRuns(*folder));
    QTRY_COMPARE_WITH_TIMEOUT(commandNameOf(shell->pid()), QByteArray("sleep"), 10000);
    const pid_t child = folder->pid(QStringLiteral("child.pid"));

    const StopOutcome outcome = stopProcessTree(*shell, 20s);
    QCOMPARE(outcome.result, StopOutcome::Stopped);
    QCOMPARE(folder->lines(QStringLiteral("log")), QStringList{"child done"});
    QCOMPARE(standin::howItEnded(standin::reap(shell->pid())), standin::endedBySignal(SIGTERM));
    QCOMPARE(standin::howItEnded(standin::reap(child)), QStringLiteral("exit 0"));
}

// The process that writes sleep.pid outlives TERM; after the grace time it gets KILL.
// Where "exec sleep 1000" ends a script, the process that runs it never reaps a child,
// so each sleep comes to this process (the subreaper) and tells how it ended, and a
// shell cannot end on its own by reaping a child that ended on TERM just before it.
void TestProcessTreeStop::whatOutlivesTermIsKilled_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("shellSignal");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("shell ignores TERM, and so does its child")
        << "trap '' TERM\nsleep 100 & echo $! > sleep.pid\nexec sleep 1000" << SIGKILL
        << QStringList{};
    QTest::newRow("shell takes TERM and goes on waiting")
        << "trap 'echo \"shell TERM\" >> log' TERM\n"
           "sh -c 'trap \"\" TERM; sleep 100 & echo $! > sleep.pid; exec sleep 1000' &\n"
           "while :; do wait; done"
        << SIGKILL << QStringList{"shell TERM"};
    QTest::newRow("child ignores TERM, the shell ends on it")
        << "(trap '' TERM; exec sleep 100) & echo $! > sleep.pid\nwait" << SIGTERM << QStringList{};
    QTest::newRow("grandchild ignores TERM below a shell and a program that end on it")
        << "sh -c '(trap \"\" TERM; exec sleep 100) & echo $! > sleep.pid; wait' &\n"
           "exec sleep 1000"
        << SIGTERM << QStringList{};
}

void TestProcessTreeStop::whatOutlivesTermIsKilled()
{
    QFETCH(QString, command);
    QFETCH(int, shellSignal);
    QFETCH(QStringList, log);

    std::optional<ProcessHandle> shell = start(command, *folder);
    QVERIFY(shell);
    QVERIFY(sleepRuns(*folder));
    const pid_t sleep = folder->pid(QStringLiteral("sleep.pid"));
    if (command.endsWith(QLatin1String("exec sleep 1000")))
        QTRY_COMPARE_WITH_TIMEOUT(commandNameOf(shell->pid()), QByteArray("sleep"), 10000);

    const StopOutcome outcome = stopProcessTree(*shell, 500ms);
    QCOMPARE(outcome.result, StopOutcome::Stopped);
    QCOMPARE(standin::howItEnded(standin::reap(shell->pid())), standin::endedBySignal(shellSignal));
    QCOMPARE(standin::howItEnded(standin::reap(sleep)), standin::endedBySignal(SIGKILL));
    QCOMPARE(folder->lines(QStringLiteral("log")), log);
}

// A shell that has ended before the stop is no longer the stop's business; what it
// left running (here a stopped orphan that would log TERM) gets no signal.
void TestProcessTreeStop::endedShellIsLeftAsItIs_data()
{
    QTest::addColumn<bool>("reapedFirst");

    QTest::newRow("ended, not yet reaped") << false;
    QTest::newRow("ended and reaped") << true;
}

void TestProcessTreeStop::endedShellIsLeftAsItIs()
{
    QFETCH(bool, reapedFirst);

    QVERIFY(folder->write(QStringLiteral("orphan.sh"),
                          "trap 'echo \"orphan TERM\" >> log; exit 0' TERM\n"
                          "echo $$ > orphan.pid\n"
                          "sleep 100 & wait\n"));
    std::optional<ProcessHandle> shell = start(QStringLiteral("sh orphan.sh & exit 3"), *folder);
    QVERIFY(shell);
    QTRY_VERIFY_WITH_TIMEOUT(folder->pid(QStringLiteral("orphan.pid")) != 0, 10000);
    const pid_t orphan = folder->pid(QStringLiteral("orphan.pid"));
    QVERIFY(stopAndWait(orphan));
    QTRY_VERIFY_WITH_TIMEOUT(shell->hasEnded(), 10000);
    if (reapedFirst)
        QCOMPARE(standin::howItEnded(standin::reap(shell->pid())), QStringLiteral("exit 3"));

    const StopOutcome outcome = stopProcessTree(*shell, 500ms);
    QCOMPARE(outcome.result, StopOutcome::ShellGone);
    QVERIFY(!signalPending(orphan, SIGTERM));
    QCOMPARE(stateOf(orphan), 'T');
    if (!reapedFirst)
        QCOMPARE(standin::howItEnded(standin::reap(shell->pid())), QStringLiteral("exit 3"));
    QVERIFY(!signalPending(orphan, SIGTERM));
}

// Processes of the job that have already ended are no obstacle: the stop goes on with
// the rest, which ends on TERM, so nothing needs KILL. The shell ends by running a
// program that never reaps, so the sleep's end comes to this process.
void TestProcessTreeStop::descendantThatEndedEarlierDoesNotMatter_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("zombieBelowSleep");

    QTest::newRow("child that exited and was reaped")
        << "true & wait $!\nsleep 100 & echo $! > sleep.pid\nexec sleep 1000" << false;
    QTest::newRow("grandchild that exited and is never reaped")
        << "sh -c 'true & exec sleep 100' & echo $! > sleep.pid\nexec sleep 1000" << true;
}

void TestProcessTreeStop::descendantThatEndedEarlierDoesNotMatter()
{
    QFETCH(QString, command);
    QFETCH(bool, zombieBelowSleep);

    std::optional<ProcessHandle> shell = start(command, *folder);
    QVERIFY(shell);
    QVERIFY(sleepRuns(*folder));
    const pid_t sleep = folder->pid(QStringLiteral("sleep.pid"));
    QTRY_COMPARE_WITH_TIMEOUT(commandNameOf(shell->pid()), QByteArray("sleep"), 10000);
    pid_t zombie = 0;
    if (zombieBelowSleep) {
        QTRY_VERIFY_WITH_TIMEOUT(
            childrenOf(sleep).size() == 1 && stateOf(childrenOf(sleep)[0]) == 'Z', 10000);
        zombie = childrenOf(sleep)[0];
    }

    const StopOutcome outcome = stopProcessTree(*shell, 20s);
    QCOMPARE(outcome.result, StopOutcome::Stopped);
    QCOMPARE(standin::howItEnded(standin::reap(shell->pid())), standin::endedBySignal(SIGTERM));
    QCOMPARE(standin::howItEnded(standin::reap(sleep)), standin::endedBySignal(SIGTERM));
    if (zombie)
        QCOMPARE(standin::howItEnded(standin::reap(zombie)), QStringLiteral("exit 0"));
}

// Two jobs run side by side, in the same process group as this test; stopping one
// leaves the other, shell and child, without a signal.
void TestProcessTreeStop::otherJobsAreLeftAlone()
{
    CaseFolder other;
    QVERIFY(other.isValid());
    QVERIFY(other.write(QStringLiteral("child.sh"),
                        "trap 'echo \"other child TERM\" >> log; exit 0' TERM\n"
                        "echo $$ > child.pid\n"
                        "sleep 100 & wait\n"));
    std::optional<ProcessHandle> otherShell =
        start(QStringLiteral("trap 'echo \"other shell TERM\" >> log; exit 0' TERM\n"
                             "sh child.sh & echo $! > ready.pid\n"
                             "wait"),
              other);
    QVERIFY(otherShell);
    std::optional<ProcessHandle> shell =
        start(QStringLiteral("sleep 100 & echo $! > sleep.pid\nexec sleep 1000"), *folder);
    QVERIFY(shell);
    QTRY_VERIFY_WITH_TIMEOUT(other.pid(QStringLiteral("child.pid")) != 0 &&
                                 other.pid(QStringLiteral("ready.pid")) != 0,
                             10000);
    QVERIFY(sleepRuns(*folder));
    const pid_t otherChild = other.pid(QStringLiteral("child.pid"));
    QVERIFY(stopAndWait(otherShell->pid()));
    QVERIFY(stopAndWait(otherChild));

    const StopOutcome outcome = stopProcessTree(*shell, 20s);
    QCOMPARE(outcome.result, StopOutcome::Stopped);
    QCOMPARE(standin::howItEnded(standin::reap(shell->pid())), standin::endedBySignal(SIGTERM));

    QVERIFY(!signalPending(otherShell->pid(), SIGTERM));
    QVERIFY(!signalPending(otherChild, SIGTERM));
    QCOMPARE(stateOf(otherShell->pid()), 'T');
    QCOMPARE(stateOf(otherChild), 'T');
    QVERIFY(!otherShell->hasEnded());
}

QTEST_APPLESS_MAIN(TestProcessTreeStop)
#include "tst_process_tree_stop.moc"
