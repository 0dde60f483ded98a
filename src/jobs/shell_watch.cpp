/*
 * Blocks in waitpid and tries again when a signal interrupts it.
 */
#include "shell_watch.h"

#include <cerrno>
#include <sys/wait.h>

int reapChild(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}
