// One command run without blocking: its exit status and streams, a program that is
// not there, one that outlives its time-out or crashes, an input that is never
// typed into, and an owner that goes away first. Each run reports exactly once, from
// the event loop.

#include "common/pidfd.h"
#include "slurm/command_runner.h"
#include "support/holds_throughout.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

// Runs the command and waits for its one report.
std::optional<CommandResult> runAndWait(const Command &command, std::chrono::milliseconds timeout,
                                        int *reports = nullptr)
{
    QObject context;
    std::optional<CommandResult> got;
    int count = 0;
    CommandRun::start(command, timeout, &context, [&](const CommandResult &result) {
        got = result;
        ++count;
    });
    if (count != 0)
        return std::nullopt; // reported during the call
    if (!QTest::qWaitFor([&] { return got.has_value(); }, 20000))
        return std::nullopt;
    // A second report would come from the event loop right after the first; nothing
    // shows that none is on its way, so the loop runs on a while.
    holdsThroughout([&] { return count == 1; }, 50);
    if (reports)
        *reports = count;
    return got;
}

bool processGone(qint64 pid)
{
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

} // namespace

class TestCommandRunner : public QObject
{
    Q_OBJECT
  private slots:
    void reportsExitStatusAndStreams();
    void missingProgram();
    void timeOutKillsTheProgram();
    void crash();
    void inputIsClosed();
    void eventLoopRunsMeanwhile();
    void ownerGoneKillsTheProgram();
    void endIsFoundWithoutPidFds();
};

void TestCommandRunner::reportsExitStatusAndStreams()
{
    int reports = 0;
    const auto result =
        runAndWait({"/bin/sh", {"-c", "printf 'out put'; printf 'err or' >&2; exit 3", "ignored"}},
                   10s, &reports);
    QVERIFY(result);
    QCOMPARE(reports, 1);
    QCOMPARE(result->status, CommandResult::Exited);
    QCOMPARE(result->exitCode, 3);
    QCOMPARE(result->standardOutput, QByteArray("out put"));
    QCOMPARE(result->standardError, QByteArray("err or"));
    QVERIFY(!result->succeeded());
    QCOMPARE(runFailureLine({"/bin/sh", {}}, *result), QString());
}

void TestCommandRunner::missingProgram()
{
    int reports = 0;
    const Command command{"no-such-program-anywhere", {"--parsable"}};
    const auto result = runAndWait(command, 10s, &reports);
    QVERIFY(result);
    QCOMPARE(reports, 1);
    QCOMPARE(result->status, CommandResult::NotStarted);
    QVERIFY2(result->error.startsWith("could not be started: "), qPrintable(result->error));
    QVERIFY2(runFailureLine(command, *result)
                 .startsWith("no-such-program-anywhere could not be "
                             "started: "),
             qPrintable(runFailureLine(command, *result)));
}

void TestCommandRunner::timeOutKillsTheProgram()
{
    QElapsedTimer clock;
    clock.start();
    int reports = 0;
    const auto result = runAndWait({"/bin/sh", {"-c", "echo $$; exec sleep 30"}}, 300ms, &reports);
    QVERIFY(result);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reports, 1);
    QCOMPARE(result->status, CommandResult::TimedOut);
    QCOMPARE(result->error, QStringLiteral("gave no answer within 0.3 s and was stopped"));
    QCOMPARE(runFailureLine({"squeue", {}}, *result),
             QStringLiteral("squeue gave no answer within 0.3 s and was stopped"));
    const qint64 pid = result->standardOutput.trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(processGone(pid));
}

void TestCommandRunner::crash()
{
    const auto result = runAndWait({"/bin/sh", {"-c", "kill -SEGV $$"}}, 10s);
    QVERIFY(result);
    QCOMPARE(result->status, CommandResult::Crashed);
    QCOMPARE(runFailureLine({"sh", {}}, *result), QStringLiteral("sh ended by a signal"));
}

// An ssh that waits for a password or a host-key answer would otherwise read on.
void TestCommandRunner::inputIsClosed()
{
    const auto result = runAndWait({"/bin/cat", {}}, 5s);
    QVERIFY(result);
    QCOMPARE(result->status, CommandResult::Exited);
    QCOMPARE(result->exitCode, 0);
}

void TestCommandRunner::eventLoopRunsMeanwhile()
{
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    const auto result = runAndWait({"/bin/sleep", {"1"}}, 10s);
    QVERIFY(result);
    QCOMPARE(result->exitCode, 0);
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
}

void TestCommandRunner::ownerGoneKillsTheProgram()
{
    auto owner = std::make_unique<QObject>();
    auto *run = new CommandRun(
        {"/bin/sh",
         {"-c", "echo $$ > \"$0\"; exec sleep 30", QDir::temp().filePath("tovalin-runner-pid")}},
        30s, owner.get());
    bool reported = false;
    connect(run, &CommandRun::finished, [&] { reported = true; });
    QFile pidFile(QDir::temp().filePath("tovalin-runner-pid"));
    QVERIFY(QTest::qWaitFor([&] { return pidFile.exists() && pidFile.size() > 0; }));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    pidFile.remove();
    QVERIFY(pid > 0 && !processGone(pid));
    owner.reset();
    QVERIFY(processGone(pid));
    QVERIFY(!reported);
}

// Without pidfds the end is looked for; a stream that a process left behind still
// holds open does not hold the report up.
void TestCommandRunner::endIsFoundWithoutPidFds()
{
    PidFdsUnavailable noPidFds(ENOSYS);
    QElapsedTimer clock;
    clock.start();
    const auto result = runAndWait({"/bin/sh", {"-c", "printf done; sleep 5 & exit 4"}}, 10s);
    QVERIFY(result);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(result->status, CommandResult::Exited);
    QCOMPARE(result->exitCode, 4);
    QCOMPARE(result->standardOutput, QByteArray("done"));

    const auto stuck = runAndWait({"/bin/sleep", {"30"}}, 200ms);
    QVERIFY(stuck);
    QCOMPARE(stuck->status, CommandResult::TimedOut);
}

QTEST_GUILESS_MAIN(TestCommandRunner)
#include "tst_command_runner.moc"
