// Watching a job's shell from its watcher thread.
#pragma once

#include <sys/types.h>

#include <chrono>

// Returns once the shell has ended. Checks every interval, reaping the shell with
// waitpid: it is our child, so its id cannot go to another process before this
// reaps it. An id that is no child of ours (already reaped) counts as ended.
void waitForShellEnd(pid_t shell, std::chrono::milliseconds interval);
