#include "job_stop.h"

#include "process_tree.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>

namespace {

StopOutcome failure(int error)
{
    if (error == EPERM)
        return {StopOutcome::AccessDenied, {}};
    return {StopOutcome::Failed, QString::fromLocal8Bit(std::strerror(error))};
}

// Waits until every process has ended or the time is up.
void waitForAll(std::vector<const PidFd *> processes, std::chrono::milliseconds grace)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + grace;
    while (!processes.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return;
        std::vector<pollfd> entries;
        for (const PidFd *process : processes)
            entries.push_back({process->descriptor(), POLLIN, 0});
        if (::poll(entries.data(), entries.size(), int(left.count())) < 0 && errno != EINTR)
            return;
        std::vector<const PidFd *> running;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!(entries[i].revents & (POLLIN | POLLHUP | POLLERR)))
                running.push_back(processes[i]);
        processes.swap(running);
    }
}

} // namespace

StopOutcome stopProcessTree(pid_t shellPid, const PidFd &shell, std::chrono::milliseconds grace)
{
    if (!shell.isValid() || shell.hasEnded())
        return {StopOutcome::ShellGone, {}};

    const std::vector<HeldProcess> descendants =
        holdProcesses(descendantsOf(shellPid, readProcessTable()));
    // Still running now, so it was running when the table was read: the processes
    // listed under its id were its own, not those of a process that got the id later.
    if (shell.hasEnded())
        return {StopOutcome::ShellGone, {}};
    for (const HeldProcess &process : descendants) {
        const int error = process.pidfd.sendSignal(SIGTERM);
        if (error != 0 && error != ESRCH)
            return failure(error);
    }
    // The shell may already have ended with the child it was waiting for; what else
    // was listed below it must still end.
    if (const int error = shell.sendSignal(SIGTERM); error != 0 && error != ESRCH)
        return failure(error);

    std::vector<const PidFd *> tree{&shell};
    for (const HeldProcess &process : descendants)
        tree.push_back(&process.pidfd);
    waitForAll(tree, grace);

    for (const PidFd *process : tree) {
        if (process->hasEnded())
            continue;
        const int error = process->sendSignal(SIGKILL);
        if (error != 0 && error != ESRCH)
            return failure(error);
    }
    return {StopOutcome::Stopped, {}};
}
