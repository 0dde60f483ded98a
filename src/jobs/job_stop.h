// Ending a job's whole process tree: everything below the shell first, then the
// shell; what still runs after the grace time is killed.
#pragma once

#include "common/process_handle.h"

#include <QString>

#include <chrono>

struct StopOutcome
{
    enum Result {
        Stopped,      // the tree was signalled; what outlived the grace time was killed
        ShellGone,    // the shell had already ended: its watcher reports the job
        AccessDenied, // a process may not be signalled by us
        Failed,       // anything else; reason says what
    };
    Result result = Stopped;
    QString reason;
};

// The descendants are listed once, before any signal, each held (process_handle.h).
// SIGTERM goes to each of them, then to the shell. The wait ends as soon as the shell
// and every listed descendant have ended, or after the grace time; then SIGKILL goes
// to each of them that still runs. A descendant that ends on its own along the way is
// simply skipped.
StopOutcome stopProcessTree(const ProcessHandle &shell, std::chrono::milliseconds grace);
