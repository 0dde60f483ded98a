// A process held by a pidfd: signals sent through it reach that very process or
// fail with ESRCH, never another process that happens to get the same id later.
#pragma once

#include "common/descriptor.h"

#include <sys/types.h>

class PidFd
{
  public:
    PidFd() = default;

    // Opens a pidfd for the process that has the id now; invalid (errno says why) when
    // none has it or the kernel gives no pidfds.
    static PidFd open(pid_t pid);

    bool isValid() const { return fd.fd >= 0; }
    int descriptor() const { return fd.fd; }

    // 0 on success, otherwise the errno of pidfd_send_signal (ESRCH: it has ended).
    int sendSignal(int signal) const;
    // True once the process has ended (a zombie included).
    bool hasEnded() const;

  private:
    explicit PidFd(int descriptor) : fd(descriptor) {}
    Descriptor fd;
};

// While one of these lives, PidFd::open fails as it does on a kernel or in a sandbox
// without pidfds, so tests can run the program's way around that.
class PidFdsUnavailable
{
  public:
    explicit PidFdsUnavailable(int error);
    ~PidFdsUnavailable();
    PidFdsUnavailable(const PidFdsUnavailable &) = delete;
    PidFdsUnavailable &operator=(const PidFdsUnavailable &) = delete;
};
