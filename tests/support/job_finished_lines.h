// The two lines a job's end prints: its watcher's, then the window's on receiving it.
#pragma once

#include <QString>

inline QString emitted(const QString &job)
{
    return QStringLiteral("Emitting job_finished signal for ") + job;
}

inline QString received(const QString &job)
{
    return QStringLiteral("Received job_finished signal for ") + job;
}
