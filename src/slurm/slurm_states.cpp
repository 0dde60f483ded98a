#include "slurm_states.h"

#include <QRegularExpression>
#include <QStringList>

#include <sys/wait.h>

namespace {

bool oneOf(const QString &state, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (state == QLatin1String(name))
            return true;
    return false;
}

// A signal a process can be killed by; Slurm writes other numbers into the signal
// half of a failed job's exit code (53 for a job it could not launch).
bool isProcessSignal(int signal)
{
    return signal > 0 && signal < 32;
}

// "by 0" (of "CANCELLED by 0") names the user id that cancelled the job.
QString cancelledDetail(const QString &detail)
{
    static const QRegularExpression byUid(QStringLiteral("^by ([0-9]+)$"));
    const auto match = byUid.match(detail);
    return match.hasMatch() ? QStringLiteral("by user id ") + match.captured(1) : detail;
}

JobOutcome schedulerEnding(JobOutcome::Kind kind, const SlurmEnding &ending, const QString &detail)
{
    return {kind, ending.exitStatus, 0, detail};
}

// COMPLETED, FAILED and SPECIAL_EXIT, and a job Slurm no longer knows: the script's
// own exit status tells the most.
JobOutcome processEnding(const SlurmEnding &ending, bool stopRequested)
{
    if (ending.exitStatus > 0)
        return JobOutcome::fromWaitStatus(W_EXITCODE(ending.exitStatus, 0));
    if (isProcessSignal(ending.signal))
        return {JobOutcome::KilledBySignal, -1, ending.signal, {}};
    if (ending.state == QLatin1String("COMPLETED") ||
        (ending.state.isEmpty() && ending.exitStatus == 0))
        return {JobOutcome::Completed, 0, 0, {}};
    if (ending.state.isEmpty())
        return stopRequested ? JobOutcome::stoppedByUser()
                             : JobOutcome{JobOutcome::Unknown, -1, 0,
                                          QStringLiteral("the cluster no longer knows the job "
                                                         "and it left no exit status")};
    QString detail = QStringLiteral("the cluster reports it as failed");
    if (ending.signal > 0)
        detail += QStringLiteral(" (exit code %1:%2)").arg(ending.exitStatus).arg(ending.signal);
    else if (!ending.detail.isEmpty())
        detail += QStringLiteral(" (%1)").arg(ending.detail);
    return {JobOutcome::Failed, -1, 0, detail};
}

} // namespace

bool isSlurmEndState(const QString &state)
{
    return oneOf(state, {"BOOT_FAIL", "CANCELLED", "COMPLETED", "DEADLINE", "FAILED", "NODE_FAIL",
                         "OUT_OF_MEMORY", "PREEMPTED", "TIMEOUT", "REVOKED", "SPECIAL_EXIT"});
}

std::optional<JobState> jobStateForSlurm(const QString &state)
{
    if (isSlurmEndState(state))
        return JobState::Ended;
    // Waiting for the scheduler: to start, to start again, to resume.
    if (oneOf(state, {"PENDING", "CONFIGURING", "REQUEUED", "REQUEUE_FED", "REQUEUE_HOLD",
                      "RESV_DEL_HOLD", "SUSPENDED", "STOPPED"}))
        return JobState::Queued;
    // COMPLETING: the script has ended, Slurm is still cleaning up; the ending is not
    // known before it is done.
    if (oneOf(state, {"RUNNING", "COMPLETING", "SIGNALING", "STAGE_OUT", "RESIZING"}))
        return JobState::Running;
    return std::nullopt;
}

JobOutcome outcomeForSlurmEnding(const SlurmEnding &ending, bool stopRequested)
{
    const QString &state = ending.state;
    if (state == QLatin1String("CANCELLED"))
        return stopRequested
                   ? JobOutcome::stoppedByUser()
                   : schedulerEnding(JobOutcome::Cancelled, ending, cancelledDetail(ending.detail));
    if (oneOf(state, {"TIMEOUT", "DEADLINE"}))
        return schedulerEnding(JobOutcome::TimedOut, ending, state);
    if (state == QLatin1String("OUT_OF_MEMORY"))
        return schedulerEnding(JobOutcome::OutOfMemory, ending, state);
    if (oneOf(state, {"NODE_FAIL", "BOOT_FAIL"}))
        return schedulerEnding(JobOutcome::NodeFailed, ending, state);
    if (state == QLatin1String("PREEMPTED"))
        return schedulerEnding(JobOutcome::Cancelled, ending,
                               QStringLiteral("preempted by a job of higher priority"));
    if (state == QLatin1String("REVOKED"))
        return schedulerEnding(JobOutcome::Cancelled, ending,
                               QStringLiteral("revoked: it runs on another cluster"));
    return processEnding(ending, stopRequested);
}
