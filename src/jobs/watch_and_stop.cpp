// A job leaves "Running jobs" when its shell ends, reported by its watcher thread;
// "STOP JOB" ends the selected job's whole process tree first.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "job_model.h"
#include "job_monitor.h"
#include "local_backend.h"
#include "report_watch.h"
#include "slurm/slurm_backend.h"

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
    if (backend->stop(id) == JobBackend::StopResult::Stopped)
        remove_job_from_list(current->text());
}

Ui_MainWindow::~Ui_MainWindow()
{
    delete followedReport;
    // Jobs on the cluster go on; commands still under way are ended.
    delete slurmBackend;
    // Waits for every job's shell; its watchers report through job_monitor.
    delete localBackend;
    delete job_monitor;
}
