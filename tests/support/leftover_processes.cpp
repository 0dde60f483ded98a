/*
 * Ends the processes a test left running and collects the exit statuses of its ended children.
 */
#include "leftover_processes.h"

#include "support/process_table.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

void killDescendants()
{
    // Repeated because a process may fork between listing and kill; gives up after 50 rounds,
    // about a second of pauses.
    for (int round = 0; round < 50; ++round) {
        bool any = false;
        for (const ProcessInfo &process : descendantsOf(::getpid())) {
            // A zombie stays listed until it is reaped, so counting it would use up every round.
            if (process.state == 'Z')
                continue;
            ::kill(process.pid, SIGKILL);
            any = true;
        }
        if (!any)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void reapChildren()
{
    int status = 0;
    // With WNOHANG, 0 means the remaining children still run and -1 that none are left; both end
    // the loop.
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
}
