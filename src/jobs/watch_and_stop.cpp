// A job leaves "Running jobs" when its shell ends, reported by its watcher thread;
// "STOP JOB" ends its whole process tree first.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "job_monitor.h"
#include "job_stop.h"
#include "shell_watch.h"

using namespace std::chrono_literals;

// Runs on the job's own thread: touches no widget and no shared data; its report
// reaches the GUI thread queued.
void Ui_MainWindow::monitor_process(const QString &jobName, pid_t pid)
{
    reapChild(pid);
    printLine(QStringLiteral("Emitting job_finished signal for ") + jobName);
    emit job_monitor->job_finished(jobName);
}

void Ui_MainWindow::remove_job_from_list(const QString &jobName)
{
    printLine(QStringLiteral("Received job_finished signal for ") + jobName);
    for (int row = 0; row < listWidget_2->count(); ++row) {
        if (listWidget_2->item(row)->text() == jobName) {
            delete listWidget_2->takeItem(row);
            return;
        }
    }
}

void Ui_MainWindow::stop_job()
{
    const QListWidgetItem *current = listWidget_2->currentItem();
    if (!current)
        return;
    const QString jobName = current->text();
    const auto shell = shellPidfds.find(jobName);
    if (!process_ids.contains(jobName) || shell == shellPidfds.end())
        return;

    const StopOutcome outcome = stopProcessTree(process_ids.value(jobName), shell->second, 5s);
    switch (outcome.result) {
    case StopOutcome::Stopped:
        remove_job_from_list(jobName);
        break;
    case StopOutcome::ShellGone:
        break;
    case StopOutcome::AccessDenied:
        printLine(QStringLiteral("Access Denied: Unable to terminate the process."));
        break;
    case StopOutcome::Failed:
        printLine(QStringLiteral("Error occurred: ") + outcome.reason);
        break;
    }
}

Ui_MainWindow::~Ui_MainWindow()
{
    watchers.joinAll();
    delete job_monitor;
}
