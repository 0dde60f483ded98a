/*
 * Makes the pidfd system calls by number and owns the descriptor they give: a PidFd closes it when
 * destroyed or assigned over, and moving leaves the source at -1. waitUntilEnded() only borrows
 * descriptors, so the PidFd objects must outlive the call.
 */
#include "pidfd.h"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

PidFd &PidFd::operator=(PidFd &&other) noexcept
{
    // Without this test, assigning an object to itself would close the descriptor and then keep
    // its number.
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = other.release();
    }
    return *this;
}

PidFd::~PidFd()
{
    if (fd >= 0)
        ::close(fd);
}

int PidFd::release()
{
    const int taken = fd;
    fd = -1;
    return taken;
}

PidFd PidFd::open(pid_t pid)
{
    return PidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

int PidFd::sendSignal(int signal) const
{
    if (::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0)
        return 0;
    return errno;
}

bool PidFd::hasEnded() const
{
    // The zero timeout makes poll only look; a pidfd becomes readable when its process ends.
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

bool waitUntilEnded(std::vector<const PidFd *> processes, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    while (!processes.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        std::vector<pollfd> entries;
        // revents starts at 0, so after an interrupted poll every process still counts as running.
        for (const PidFd *process : processes)
            entries.push_back({process->descriptor(), POLLIN, 0});
        if (::poll(entries.data(), entries.size(), int(left.count())) < 0 && errno != EINTR)
            return false;
        std::vector<const PidFd *> running;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!(entries[i].revents & (POLLIN | POLLHUP | POLLERR)))
                running.push_back(processes[i]);
        processes.swap(running);
    }
    return true;
}
