// Carries a watcher's report to the GUI thread: emitted on the watcher's thread,
// delivered queued to the window's handler.
#pragma once

#include <QObject>

class JobMonitor : public QObject
{
    Q_OBJECT
  signals:
    void job_finished(const QString &jobName);
};
