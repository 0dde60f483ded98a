#include "shell_process.h"

#include "common/system_error.h"

#include <QFile>

#include <spawn.h>

extern char **environ;

std::variant<ShellProcess, QString> startShell(const QString &command,
                                               const QString &workingDirectory)
{
    const QByteArray script = command.toLocal8Bit();
    const QByteArray folder = QFile::encodeName(workingDirectory);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    char *argv[] = {shell, dashC, const_cast<char *>(script.constData()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return systemErrorText(error);

    ShellProcess started;
    started.pid = pid;
    // The shell is our child and nobody reaps it before its watcher starts, so its id
    // still names it here.
    started.pidfd = PidFd::open(pid);
    return started;
}
