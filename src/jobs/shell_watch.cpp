#include "shell_watch.h"

#include <cerrno>
#include <sys/wait.h>
#include <thread>

void waitForShellEnd(pid_t shell, std::chrono::milliseconds interval)
{
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(shell, &status, WNOHANG);
        if (reaped == shell || (reaped < 0 && errno != EINTR))
            return;
        if (reaped == 0)
            std::this_thread::sleep_for(interval);
    }
}
