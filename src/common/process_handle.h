// A process the program signals and waits for, held so that a signal reaches that
// very process and never one that got its id later. A pidfd holds it where the kernel
// gives one. Without pidfds (an old kernel, a sandbox that forbids them), a child of
// ours is signalled by its id for as long as it is not reaped, since its id cannot
// go to another process before that, and any other process by its id after checking
// its start time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <vector>

class ProcessHandle
{
  public:
    ProcessHandle() = default;

    // A child of ours that nobody has reaped yet. reap() is then its only reaper.
    static ProcessHandle child(pid_t pid);
    // A process found under the id with this start time (clock ticks after boot, as
    // /proc/<pid>/stat gives it); invalid when that process has ended already.
    static ProcessHandle other(pid_t pid, unsigned long long startTime);

    bool isValid() const { return state != nullptr; }
    bool isChild() const;
    pid_t pid() const;
    // Whether a pidfd holds it (else the id, see above).
    bool hasPidFd() const;
    // A descriptor that becomes readable once the process has ended, for an event loop
    // to wait on: its pidfd; -1 without one.
    int endDescriptor() const;

    // 0 on success, otherwise the errno (ESRCH: it has ended).
    int sendSignal(int signal) const;
    // True once it has ended (a zombie included).
    bool hasEnded() const;

    // For a child: waits until it has ended, reaps it and gives its wait status. Safe
    // to call on one thread while another signals it through a copy of this handle.
    int reap() const;

  private:
    friend bool waitUntilEnded(const std::vector<const ProcessHandle *> &processes,
                               std::chrono::milliseconds limit);
    struct State;
    std::shared_ptr<State> state;
};

// Waits until every process has ended or the time is up. True when all have ended.
bool waitUntilEnded(const std::vector<const ProcessHandle *> &processes,
                    std::chrono::milliseconds limit);
