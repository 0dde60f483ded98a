// Watching a job's shell from its watcher thread.
#pragma once

#include <sys/types.h>

// Returns once the shell has ended, and reaps it. The shell is our child, so its id
// cannot go to another process before this reaps it. The thread sleeps in waitpid
// meanwhile, so an idle job costs no CPU. An id that is no child of ours (already
// reaped) counts as ended.
void waitForShellEnd(pid_t shell);
