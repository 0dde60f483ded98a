// Starting a job's shell: /bin/sh -c with the command, in the job folder, without
// waiting for it.
#pragma once

#include "common/process_handle.h"
#include "common/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The shell inherits the standard streams and the process group, and the environment
// with the given NAME=value entries added; no other descriptor is passed on. The
// working directory is set for the child alone, so the program's own stays where it
// is. On failure, the reason.
Result<ProcessHandle> startShell(const QString &command, const QString &workingDirectory,
                                 const QList<QByteArray> &environment = {});
