#include "shell_watch.h"

#include <cerrno>
#include <sys/wait.h>

void waitForShellEnd(pid_t shell)
{
    int status = 0;
    while (::waitpid(shell, &status, 0) < 0 && errno == EINTR) {
    }
}
