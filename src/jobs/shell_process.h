// Starting a job's shell: /bin/sh -c with the command, in the job folder, without
// waiting for it.
#pragma once

#include "pidfd.h"

#include <QString>

#include <variant>

struct ShellProcess
{
    pid_t pid = 0;
    PidFd pidfd; // taken right after the start, before anyone can reap the shell
};

// The shell inherits the environment, the standard streams and the process group;
// no other descriptor is passed on. The working directory is set for the child
// alone, so the program's own stays where it is. On failure, the reason.
std::variant<ShellProcess, QString> startShell(const QString &command,
                                               const QString &workingDirectory);
