#include "job_stop.h"

#include "common/process_tree.h"

#include "common/system_error.h"

#include <cerrno>
#include <csignal>

namespace {

StopOutcome failure(int error)
{
    if (error == EPERM)
        return {StopOutcome::AccessDenied, {}};
    return {StopOutcome::Failed, systemErrorText(error)};
}

} // namespace

StopOutcome stopProcessTree(const ProcessHandle &shell, std::chrono::milliseconds grace)
{
    if (!shell.isValid() || shell.hasEnded())
        return {StopOutcome::ShellGone, {}};

    const std::vector<ProcessHandle> descendants =
        holdProcesses(descendantsOf(shell.pid(), readProcessTable()));
    // Still running now, so it was running when the table was read: the processes
    // listed under its id were its own, not those of a process that got the id later.
    if (shell.hasEnded())
        return {StopOutcome::ShellGone, {}};
    for (const ProcessHandle &process : descendants) {
        const int error = process.sendSignal(SIGTERM);
        if (error != 0 && error != ESRCH)
            return failure(error);
    }
    // The shell may already have ended with the child it was waiting for; what else
    // was listed below it must still end.
    if (const int error = shell.sendSignal(SIGTERM); error != 0 && error != ESRCH)
        return failure(error);

    std::vector<const ProcessHandle *> tree{&shell};
    for (const ProcessHandle &process : descendants)
        tree.push_back(&process);
    waitUntilEnded(tree, grace);

    for (const ProcessHandle *process : tree) {
        if (process->hasEnded())
            continue;
        const int error = process->sendSignal(SIGKILL);
        if (error != 0 && error != ESRCH)
            return failure(error);
    }
    return {StopOutcome::Stopped, {}};
}
