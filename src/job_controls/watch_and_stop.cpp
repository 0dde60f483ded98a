// A job leaves "Running jobs" when its shell ends, reported by its watcher thread;
// "STOP JOB" ends the selected job's whole process tree first.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "jobs/job_backends.h"
#include "jobs/job_model.h"
#include "jobs/job_monitor.h"
#include "jobs/report_watch.h"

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
    const JobId id = current->data(jobIdRole).value<JobId>();
    JobBackend *backend = jobModel->backendOf(id);
    if (!backend)
        return;
    const Result<JobBackend::StopResult> stopped = backend->stop(id);
    if (const QString *problem = errorOf(stopped))
        printLine(*problem);
    else if (std::get<JobBackend::StopResult>(stopped) == JobBackend::StopResult::Stopped)
        remove_job_from_list(current->text());
}

Ui_MainWindow::~Ui_MainWindow()
{
    delete followedReport;
    // Jobs elsewhere go on, commands still under way are ended; then the wait for every
    // local job's shell, whose watchers report through job_monitor.
    delete backends;
    delete job_monitor;
}
