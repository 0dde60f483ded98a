/*
 * Turns states and outcomes into names and back, a wait status into an outcome, and an outcome
 * into one line of text. The two name tables are indexed by enum value, so their order must follow
 * the enums in the header. The way back searches the same table and gives nothing for a name it
 * lacks.
 */
#include "job_state.h"

#include <cstring>
#include <iterator>
#include <sys/wait.h>

namespace {

constexpr const char *stateNames[] = {"preparing", "waiting",  "submitted", "queued",
                                      "running",   "stopping", "ended",     "unknown"};
// Catches a state added without a name as long as Unknown stays last: its value 7 plus 1 makes 8
// names. Two names in the wrong order would still compile.
static_assert(std::size(stateNames) == static_cast<size_t>(JobState::Unknown) + 1);

constexpr const char *outcomeNames[] = {
    "completed", "not-converged",   "md-unstable", "constraints-not-kept",
    "xtb-error", "failed",          "killed",      "crashed",
    "stopped",   "could-not-start", "timeout",     "out-of-memory",
    "cancelled", "node-failed",     "unknown"};
static_assert(std::size(outcomeNames) == JobOutcome::Unknown + 1);

// The array is taken by reference so that its length is deduced. The match is exact, case
// included: "queued" is found at index 3, which is JobState::Queued.
template <typename Enum, size_t count>
std::optional<Enum> fromName(const char *const (&names)[count], const QString &name)
{
    for (size_t i = 0; i < count; ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    return std::nullopt;
}

QString signalText(int signal)
{
    // The text strsignal() returns may be overwritten by a later call; fromLocal8Bit() copies it
    // at once.
    return QStringLiteral("signal %1 (%2)")
        .arg(signal)
        .arg(QString::fromLocal8Bit(strsignal(signal)));
}

} // namespace

QString jobStateName(JobState state)
{
    return QLatin1String(stateNames[static_cast<int>(state)]);
}

std::optional<JobState> jobStateFromName(const QString &name)
{
    return fromName<JobState>(stateNames, name);
}

QString outcomeName(JobOutcome::Kind kind)
{
    return QLatin1String(outcomeNames[kind]);
}

std::optional<JobOutcome::Kind> outcomeKindFromName(const QString &name)
{
    return fromName<JobOutcome::Kind>(outcomeNames, name);
}

JobOutcome JobOutcome::fromWaitStatus(int waitStatus)
{
    // Tested first, because WEXITSTATUS means something only for a process that exited by itself.
    // No exit status exists here, hence the -1.
    if (WIFSIGNALED(waitStatus))
        return {KilledBySignal, -1, WTERMSIG(waitStatus), {}};
    const int status = WEXITSTATUS(waitStatus);
    if (status == 0)
        return {Completed, 0, 0, {}};
    // Covers 129 to 192, that is signals 1 to 64: status 139 gives signal 11, with 139 kept as the
    // exit status. 128 itself and 193 upwards stay plain failures.
    if (status > 128 && status < 128 + 65)
        return {KilledBySignal, status, status - 128, {}};
    return {Failed, status, 0, {}};
}

QString describeOutcome(const JobOutcome &outcome)
{
    switch (outcome.kind) {
    case JobOutcome::Completed:
        return QStringLiteral("completed");
    case JobOutcome::NotConverged:
        return outcome.detail.isEmpty() ? QStringLiteral("optimization did not converge")
                                        : outcome.detail;
    case JobOutcome::MdUnstable:
        return outcome.detail.isEmpty() ? QStringLiteral("MD unstable") : outcome.detail;
    case JobOutcome::ConstraintsNotKept:
        return outcome.detail.isEmpty() ? QStringLiteral("constraints not kept") : outcome.detail;
    case JobOutcome::XtbError:
        return QStringLiteral("xtb error: ") + outcome.detail;
    case JobOutcome::Failed:
        // A negative status means none is known, so the detail is shown instead; with a known
        // status the detail is left out.
        if (outcome.exitStatus < 0)
            return outcome.detail.isEmpty() ? QStringLiteral("failed")
                                            : QStringLiteral("failed: ") + outcome.detail;
        return QStringLiteral("failed with exit status %1").arg(outcome.exitStatus);
    case JobOutcome::KilledBySignal:
        return QStringLiteral("crashed: killed by ") + signalText(outcome.signal);
    case JobOutcome::Crashed:
        // Zero counts as a known status here: a report can stop short although the exit status was
        // 0.
        return outcome.exitStatus >= 0
                   ? QStringLiteral("crashed: the report stops without its ending (exit status %1)")
                         .arg(outcome.exitStatus)
                   : QStringLiteral("crashed: the report stops without its ending");
    case JobOutcome::StoppedByUser:
        return QStringLiteral("stopped by the user");
    case JobOutcome::CouldNotStart:
        return QStringLiteral("could not start: ") + outcome.detail;
    case JobOutcome::TimedOut:
        return QStringLiteral("timeout: the time limit was reached");
    case JobOutcome::OutOfMemory:
        return QStringLiteral("out of memory: the memory limit was reached");
    case JobOutcome::Cancelled:
        return outcome.detail.isEmpty()
                   ? QStringLiteral("cancelled on the cluster")
                   : QStringLiteral("cancelled on the cluster: ") + outcome.detail;
    case JobOutcome::NodeFailed:
        return QStringLiteral("the cluster node failed");
    case JobOutcome::Unknown:
        // Without a detail this leaves the switch for the general line at the end.
        if (!outcome.detail.isEmpty())
            return QStringLiteral("unknown (%1)").arg(outcome.detail);
        break;
    }
    return QStringLiteral("ended, outcome unknown");
}
