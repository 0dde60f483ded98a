// Waiting for a child process: a job's shell on its watcher thread, the structure
// reader on the GUI thread.
#pragma once

#include <sys/types.h>

// Returns once the child has ended, reaps it and gives its wait status. A child's
// id cannot go to another process before it is reaped. The thread sleeps in
// waitpid meanwhile, so an idle job costs no CPU. An id that is no child of ours
// (already reaped) counts as ended, with status 0.
int reapChild(pid_t child);
