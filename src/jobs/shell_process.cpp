/*
 * Passes the command, in the local 8-bit encoding, to spawnProcess() as a shell argument and
 * returns its result unchanged.
 */
#include "shell_process.h"

#include "common/spawn.h"

Result<ProcessHandle> startShell(const QString &command, const QString &workingDirectory,
                                 const QList<QByteArray> &environment)
{
    SpawnSettings settings;
    settings.workingDirectory = workingDirectory;
    settings.environment = environment;
    return spawnProcess("/bin/sh", {"/bin/sh", "-c", command.toLocal8Bit()}, settings);
}
