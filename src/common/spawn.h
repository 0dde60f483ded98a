// Starting a program the one way the program starts processes: posix_spawn with an
// argument list, no descriptor passed on beyond the standard three, and the new
// process held (process_handle.h) before anyone can reap it.
#pragma once

#include "process_handle.h"
#include "result.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct SpawnSettings
{
    QString workingDirectory;      // empty: the program's own
    QByteArray standardInputFile;  // opened read-only as its standard input; empty: inherited
    int standardOutput = -1;       // a descriptor for its standard output; -1: inherited
    int standardError = -1;        // likewise for its standard error
    QList<QByteArray> environment; // NAME=value added to (or replacing in) the inherited one
};

// Starts the program (a path) with the arguments, the first of which is its name.
// The new process, or why it could not be started.
Result<ProcessHandle> spawnProcess(const QByteArray &program, const QList<QByteArray> &arguments,
                                   const SpawnSettings &settings = {});
