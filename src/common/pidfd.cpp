/*
 * Wraps the pidfd system calls; a process-wide atomic can make opening fail on demand.
 */
#include "pidfd.h"

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> forcedOpenError{0};

} // namespace

PidFd PidFd::open(pid_t pid)
{
    // No system call runs here, so errno is set by hand for callers that read it.
    if (const int error = forcedOpenError.load()) {
        errno = error;
        return PidFd();
    }
    return PidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

int PidFd::sendSignal(int signal) const
{
    if (::syscall(SYS_pidfd_send_signal, fd.fd, signal, nullptr, 0) == 0)
        return 0;
    return errno;
}

bool PidFd::hasEnded() const
{
    // The zero timeout makes this a query. poll skips a negative descriptor, so an invalid PidFd
    // answers false.
    pollfd entry{fd.fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

PidFdsUnavailable::PidFdsUnavailable(int error)
{
    forcedOpenError.store(error);
}

PidFdsUnavailable::~PidFdsUnavailable()
{
    forcedOpenError.store(0);
}
