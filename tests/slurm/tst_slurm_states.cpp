// Slurm's states in the job model's terms: the state of a living job, and the outcome
// of an ended one from what accounting or the job's own files tell.

#include "slurm/slurm_states.h"

#include <QtTest>

// Checks two pure translations with tables of cases, so neither a cluster nor an event loop is
// needed. livingStates feeds Slurm's state names to jobStateForSlurm and holds isSlurmEndState to
// the same answer. outcomes passes a state, detail, exit status, signal and stop flag to
// outcomeForSlurmEnding, then checks the resulting fields and the sentence describeOutcome makes
// of them. A last test crosses the failure states with many exit codes and signals, looking for a
// false success.
Q_DECLARE_METATYPE(JobOutcome::Kind)

class TestSlurmStates : public QObject
{
    Q_OBJECT
  private slots:
    void livingStates_data();
    void livingStates();
    void outcomes_data();
    void outcomes();
    void failedIsNeverCompleted();
};

void TestSlurmStates::livingStates_data()
{
    QTest::addColumn<QString>("slurm");
    QTest::addColumn<int>("state"); // -1: unknown name, the job stays where it was
    // The state travels as an int so that -1 can stand for no mapping, and the Slurm name doubles
    // as the row's name in the test output.
    const auto row = [](const char *slurm, int state) { QTest::newRow(slurm) << slurm << state; };
    const int queued = int(JobState::Queued), running = int(JobState::Running),
              ended = int(JobState::Ended);
    row("PENDING", queued);
    row("CONFIGURING", queued);
    row("REQUEUED", queued);
    row("REQUEUE_HOLD", queued);
    // A suspended job has already begun, yet it is shown as queued, since it is making no
    // progress.
    row("SUSPENDED", queued);
    row("RUNNING", running);
    // The script is over but Slurm still cleans up; the ending is not known yet.
    row("COMPLETING", running);
    row("SIGNALING", running);
    // From here to SPECIAL_EXIT the job is over whether it went well or badly; the kind of ending
    // is left to outcomeForSlurmEnding.
    row("COMPLETED", ended);
    row("FAILED", ended);
    row("CANCELLED", ended);
    row("TIMEOUT", ended);
    row("OUT_OF_MEMORY", ended);
    row("NODE_FAIL", ended);
    row("BOOT_FAIL", ended);
    row("DEADLINE", ended);
    row("PREEMPTED", ended);
    row("SPECIAL_EXIT", ended);
    // A name Slurm might add later, and the empty string below it, must give no state at all
    // rather than a guess.
    row("SOMETHING_NEW", -1);
    row("", -1);
}

void TestSlurmStates::livingStates()
{
    QFETCH(QString, slurm);
    QFETCH(int, state);
    const auto mapped = jobStateForSlurm(slurm);
    // An empty optional becomes -1 so that both cases fit one comparison.
    QCOMPARE(mapped ? int(*mapped) : -1, state);
    // Keeps the two functions in step: a state is an end state exactly when it maps to Ended.
    // COMPLETING maps to Running, so isSlurmEndState must deny it; a name added to only one of
    // them fails here.
    QCOMPARE(isSlurmEndState(slurm), state == int(JobState::Ended));
}

void TestSlurmStates::outcomes_data()
{
    // The first five columns are what goes in, the last four what must come out.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("detail");
    // -1 means that no exit status is known, which is not the same as 0; outcomeExit uses it in
    // the same way.
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("stopRequested");
    // A column of this type, and the QFETCH that reads it, rely on the metatype declared at the
    // top.
    QTest::addColumn<JobOutcome::Kind>("kind");
    QTest::addColumn<int>("outcomeExit");
    QTest::addColumn<int>("outcomeSignal");
    QTest::addColumn<QString>("description");

    QTest::newRow("completed, from accounting")
        << "COMPLETED"
        << "" << 0 << 0 << false << JobOutcome::Completed << 0 << 0 << "completed";
    // Slurm's COMPLETED is enough by itself: the unknown status -1 comes out as 0.
    QTest::newRow("completed, squeue's word without an exit file")
        << "COMPLETED"
        << "" << -1 << 0 << false << JobOutcome::Completed << 0 << 0 << "completed";
    QTest::newRow("xtb failed: exit 1")
        << "FAILED"
        << "NonZeroExitCode" << 1 << 0 << false << JobOutcome::Failed << 1 << 0
        << "failed with exit status 1";
    // A shell reports a child killed by a signal as 128 plus its number, so 134 - 128 = 6. The
    // signal is recovered, and the 134 is kept as the exit status.
    QTest::newRow("xtb crashed: the script saw 134 (SIGABRT)")
        << "FAILED"
        << "" << 134 << 0 << false << JobOutcome::KilledBySignal << 134 << 6
        << "crashed: killed by signal 6 (Aborted)";
    // Here the signal hit the script itself, so the 0 beside it is no real exit status and comes
    // out as -1.
    QTest::newRow("script killed by SIGSEGV (0:11)")
        << "FAILED"
        << "" << 0 << 11 << false << JobOutcome::KilledBySignal << -1 << 11
        << "crashed: killed by signal 11 (Segmentation fault)";
    // 53 is not taken for a signal: the outcome's signal is 0, and the pair survives only in the
    // description as 0:53.
    QTest::newRow("launch failure (0:53) is a failure, not a signal")
        << "FAILED"
        << "" << 0 << 53 << false << JobOutcome::Failed << -1 << 0
        << "failed: the cluster reports it as failed (exit code 0:53)";
    QTest::newRow("failed, nothing but squeue's reason")
        << "FAILED"
        << "JobLaunchFailure" << -1 << 0 << false << JobOutcome::Failed << -1 << 0
        << "failed: the cluster reports it as failed (JobLaunchFailure)";
    // Differs from the next row in the stop flag, which decides between StoppedByUser and
    // Cancelled. The exit status 0 is dropped to -1 here but kept there.
    QTest::newRow("stopped here") << "CANCELLED"
                                  << "by 0" << 0 << 15 << true << JobOutcome::StoppedByUser << -1
                                  << 0 << "stopped by the user";
    QTest::newRow("cancelled by someone else")
        << "CANCELLED"
        << "by 1234" << 0 << 15 << false << JobOutcome::Cancelled << 0 << 0
        << "cancelled on the cluster: by user id 1234";
    QTest::newRow("cancelled, no accounting")
        << "CANCELLED"
        << "" << -1 << 0 << false << JobOutcome::Cancelled << -1 << 0 << "cancelled on the cluster";
    // A stop that came too late does not change a success; the flag matters only where the ending
    // leaves room for it.
    QTest::newRow("stop asked, but it completed first")
        << "COMPLETED"
        << "" << 0 << 0 << true << JobOutcome::Completed << 0 << 0 << "completed";
    QTest::newRow("time limit") << "TIMEOUT"
                                << "" << 0 << 0 << false << JobOutcome::TimedOut << 0 << 0
                                << "timeout: the time limit was reached";
    // The limit outranks the stop request, and the detail TimeLimit is not repeated in the
    // description.
    QTest::newRow("time limit even when a stop was asked")
        << "TIMEOUT"
        << "TimeLimit" << -1 << 0 << true << JobOutcome::TimedOut << -1 << 0
        << "timeout: the time limit was reached";
    QTest::newRow("deadline") << "DEADLINE"
                              << "" << 0 << 0 << false << JobOutcome::TimedOut << 0 << 0
                              << "timeout: the time limit was reached";
    // As with 53 above, 125 is not passed on as a signal; the state alone decides the kind.
    QTest::newRow("memory limit") << "OUT_OF_MEMORY"
                                  << "" << 0 << 125 << false << JobOutcome::OutOfMemory << 0 << 0
                                  << "out of memory: the memory limit was reached";
    QTest::newRow("node failure") << "NODE_FAIL"
                                  << "" << 0 << 0 << false << JobOutcome::NodeFailed << 0 << 0
                                  << "the cluster node failed";
    QTest::newRow("boot failure") << "BOOT_FAIL"
                                  << "" << -1 << 0 << false << JobOutcome::NodeFailed << -1 << 0
                                  << "the cluster node failed";
    QTest::newRow("preempted") << "PREEMPTED"
                               << "" << 0 << 0 << false << JobOutcome::Cancelled << 0 << 0
                               << "cancelled on the cluster: preempted by a job of higher priority";
    // With an empty state the job's own exit file is the only witness, and its 0 or 1 decides
    // between this row and the next.
    QTest::newRow("gone from Slurm, exit file 0")
        << ""
        << "" << 0 << 0 << false << JobOutcome::Completed << 0 << 0 << "completed";
    QTest::newRow("gone from Slurm, exit file 1")
        << ""
        << "" << 1 << 0 << false << JobOutcome::Failed << 1 << 0 << "failed with exit status 1";
    // Neither a state nor an exit status: the outcome stays Unknown rather than being counted as a
    // failure. In the row after it, a stop request is enough to settle the same inputs.
    QTest::newRow("gone from Slurm, no exit file")
        << ""
        << "" << -1 << 0 << false << JobOutcome::Unknown << -1 << 0
        << "unknown (the cluster no longer knows the job and it left no exit status)";
    QTest::newRow("gone from Slurm after a stop, no exit file")
        << ""
        << "" << -1 << 0 << true << JobOutcome::StoppedByUser << -1 << 0 << "stopped by the user";
}

void TestSlurmStates::outcomes()
{
    QFETCH(QString, state);
    QFETCH(QString, detail);
    QFETCH(int, exitStatus);
    QFETCH(int, signal);
    QFETCH(bool, stopRequested);
    QFETCH(JobOutcome::Kind, kind);
    QFETCH(int, outcomeExit);
    QFETCH(int, outcomeSignal);
    QFETCH(QString, description);
    const JobOutcome outcome =
        outcomeForSlurmEnding({state, detail, exitStatus, signal}, stopRequested);
    // Compared by name so that a mismatch prints readable words instead of enum numbers.
    QCOMPARE(outcomeName(outcome.kind), outcomeName(kind));
    QCOMPARE(outcome.exitStatus, outcomeExit);
    QCOMPARE(outcome.signal, outcomeSignal);
    QCOMPARE(describeOutcome(outcome), description);
}

// Whatever the exit status and signal, a job Slurm calls FAILED is not a success.
void TestSlurmStates::failedIsNeverCompleted()
{
    // Runs 2 x 7 x 6 x 2 = 168 combinations. The telling one is exit status 0 with signal 0, where
    // the numbers alone would look like success and only the state says otherwise.
    for (const QString state : {"FAILED", "SPECIAL_EXIT"})
        for (int exitStatus : {-1, 0, 1, 2, 127, 134, 255})
            for (int signal : {0, 1, 9, 15, 53, 125})
                for (bool stop : {false, true})
                    QVERIFY2(
                        !outcomeForSlurmEnding({state, {}, exitStatus, signal}, stop).succeeded(),
                        qPrintable(
                            QStringLiteral("%1 %2:%3").arg(state).arg(exitStatus).arg(signal)));
}

// No application object is created, as the functions under test need neither events nor timers.
QTEST_APPLESS_MAIN(TestSlurmStates)
#include "tst_slurm_states.moc"
