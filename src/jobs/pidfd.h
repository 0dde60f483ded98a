// A process held by a pidfd: signals sent through it reach that very process or
// fail with ESRCH, never another process that happens to get the same id later.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

class PidFd
{
  public:
    PidFd() = default;
    explicit PidFd(int fd) : fd(fd) {}
    PidFd(PidFd &&other) noexcept : fd(other.release()) {}
    PidFd &operator=(PidFd &&other) noexcept;
    PidFd(const PidFd &) = delete;
    PidFd &operator=(const PidFd &) = delete;
    ~PidFd();

    // Opens a pidfd for the process that has the id now; invalid when none has it.
    static PidFd open(pid_t pid);

    bool isValid() const { return fd >= 0; }
    int descriptor() const { return fd; }

    // 0 on success, otherwise the errno of pidfd_send_signal (ESRCH: it has ended).
    int sendSignal(int signal) const;
    // True once the process has ended (a zombie included).
    bool hasEnded() const;

  private:
    int release();
    int fd = -1;
};

// Waits until every process has ended or the time is up (poll is resumed after a
// signal with what is left). True when all have ended.
bool waitUntilEnded(std::vector<const PidFd *> processes, std::chrono::milliseconds limit);
