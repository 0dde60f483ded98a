#include "process_handle.h"

#include "pidfd.h"
#include "process_tree.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <thread>

struct ProcessHandle::State
{
    pid_t pid = 0;
    bool isChild = false;
    unsigned long long startTime = 0; // for another process held by its id
    PidFd pidfd;
    // A child's reap and every signal sent to it by id take turns.
    std::mutex reaping;
    bool reaped = false;
};

namespace {

// Whether the child has ended, without reaping it.
bool childHasEnded(pid_t pid)
{
    siginfo_t info{};
    if (::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid != 0;
}

// Whether the process listed under the id is still the one with that start time and
// has not ended.
bool stillRunning(pid_t pid, unsigned long long startTime)
{
    const std::optional<ProcessEntry> entry = readProcessEntry(pid);
    return entry && entry->startTime == startTime && entry->state != 'Z' && entry->state != 'X';
}

} // namespace

ProcessHandle ProcessHandle::child(pid_t pid)
{
    ProcessHandle handle;
    handle.state = std::make_shared<State>();
    handle.state->pid = pid;
    handle.state->isChild = true;
    handle.state->pidfd = PidFd::open(pid);
    return handle;
}

ProcessHandle ProcessHandle::other(pid_t pid, unsigned long long startTime)
{
    auto state = std::make_shared<State>();
    state->pid = pid;
    state->startTime = startTime;
    state->pidfd = PidFd::open(pid);
    // The pidfd names whoever had the id when it was opened; the start time read after
    // that proves it is the process that was listed.
    if (!stillRunning(pid, startTime))
        return {};
    ProcessHandle handle;
    handle.state = std::move(state);
    return handle;
}

bool ProcessHandle::isChild() const
{
    return state && state->isChild;
}

pid_t ProcessHandle::pid() const
{
    return state ? state->pid : 0;
}

bool ProcessHandle::hasPidFd() const
{
    return state && state->pidfd.isValid();
}

int ProcessHandle::endDescriptor() const
{
    return hasPidFd() ? state->pidfd.descriptor() : -1;
}

int ProcessHandle::sendSignal(int signal) const
{
    if (!state)
        return ESRCH;
    if (state->pidfd.isValid())
        return state->pidfd.sendSignal(signal);
    if (state->isChild) {
        std::lock_guard<std::mutex> lock(state->reaping);
        if (state->reaped)
            return ESRCH;
        return ::kill(state->pid, signal) == 0 ? 0 : errno;
    }
    if (!stillRunning(state->pid, state->startTime))
        return ESRCH;
    return ::kill(state->pid, signal) == 0 ? 0 : errno;
}

bool ProcessHandle::hasEnded() const
{
    if (!state)
        return true;
    if (state->pidfd.isValid())
        return state->pidfd.hasEnded();
    if (state->isChild) {
        std::lock_guard<std::mutex> lock(state->reaping);
        return state->reaped || childHasEnded(state->pid);
    }
    return !stillRunning(state->pid, state->startTime);
}

int ProcessHandle::reap() const
{
    if (!state || !state->isChild)
        return 0;
    // Waits without reaping, so that a stop may go on signalling the child by its id
    // until the reap below, which it cannot overlap.
    siginfo_t info{};
    while (::waitid(P_PID, state->pid, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(state->reaping);
    int status = 0;
    while (::waitpid(state->pid, &status, 0) < 0 && errno == EINTR) {
    }
    state->reaped = true;
    return status;
}

bool waitUntilEnded(const std::vector<const ProcessHandle *> &processes,
                    std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    std::vector<const ProcessHandle *> running = processes;
    for (;;) {
        std::vector<const ProcessHandle *> still;
        for (const ProcessHandle *process : running)
            if (!process->hasEnded())
                still.push_back(process);
        running.swap(still);
        if (running.empty())
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        std::vector<pollfd> entries;
        for (const ProcessHandle *process : running)
            if (process->hasPidFd())
                entries.push_back({process->state->pidfd.descriptor(), POLLIN, 0});
        // Processes held by their ids are looked at again every few milliseconds; the
        // others wake the poll when they end. A signal cuts the poll short: look again.
        const bool allHavePidFds = entries.size() == running.size();
        const auto wait = std::min(left, allHavePidFds ? std::chrono::milliseconds(3600 * 1000)
                                                       : std::chrono::milliseconds(10));
        ::poll(entries.data(), entries.size(), int(wait.count()));
    }
}
