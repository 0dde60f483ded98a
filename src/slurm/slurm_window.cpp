// The window's side of Slurm jobs: RUN JOB sends a job to the cluster when settings.ini
// says so; its row in "Running jobs" shows where the job is (queued, running,
// stopping, unknown) by an icon and a tool tip, so the row's text stays the job's
// name; an ended job leaves the list as a local one does, through job_finished; a job
// that could not be submitted, and each new trouble with one that goes on, is one
// printed line.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "config/xtb_folder.h"
#include "jobs/job_model.h"
#include "jobs/job_monitor.h"
#include "jobs/local_backend.h"
#include "slurm_backend.h"

#include <QApplication>
#include <QStyle>

namespace {

// What the row of a Slurm job shows for its state; nothing for a state no row has.
struct RowLook
{
    QStyle::StandardPixmap icon;
    QString words;
};

std::optional<RowLook> rowLook(JobState state)
{
    switch (state) {
    case JobState::Queued:
        return RowLook{QStyle::SP_MediaPause, QStringLiteral("queued")};
    case JobState::Running:
        return RowLook{QStyle::SP_MediaPlay, QStringLiteral("running")};
    case JobState::Stopping:
        return RowLook{QStyle::SP_MediaStop, QStringLiteral("stopping")};
    case JobState::Unknown:
        return RowLook{QStyle::SP_MessageBoxQuestion,
                       QStringLiteral("state unknown, the cluster does not answer")};
    case JobState::Preparing:
    case JobState::Ended:
        break;
    }
    return std::nullopt;
}

} // namespace

void Ui_MainWindow::connectSlurmBackend(QMainWindow *MainWindow)
{
    slurmBackend = new SlurmBackend(SlurmSettings());
    jobModel->watch(slurmBackend);
    QObject::connect(
        slurmBackend, &JobBackend::started, MainWindow,
        [this](const JobId &id, const JobProcess &process) { listStartedJob(id, process); });
    QObject::connect(slurmBackend, &JobBackend::stateChanged, MainWindow,
                     [this](const JobId &id, JobState state) { showSlurmJobState(id, state); });
    QObject::connect(
        slurmBackend, &JobBackend::ended, MainWindow,
        [this](const JobId &id, const JobOutcome &outcome) { endSlurmJob(id, outcome); });
    QObject::connect(slurmBackend, &JobBackend::warning, MainWindow,
                     [this](const JobId &id, const QString &line) {
                         if (const JobRecord *job = jobModel->find(id))
                             printLine(
                                 QStringLiteral("Warning: %1: %2").arg(job->request.jobName, line));
                     });
}

// settings.ini decides, read at each RUN JOB as the xtb folder is.
JobBackend *Ui_MainWindow::backendForNewJobs()
{
    const SlurmSettings settings = readSlurmSettings(settingsFileName);
    if (!settings.runOnSlurm)
        return localBackend;
    slurmBackend->setSettings(settings);
    return slurmBackend;
}

QListWidgetItem *Ui_MainWindow::rowOf(const JobId &id) const
{
    for (int row = 0; row < listWidget_2->count(); ++row)
        if (listWidget_2->item(row)->data(jobIdRole).value<JobId>() == id)
            return listWidget_2->item(row);
    return nullptr;
}

void Ui_MainWindow::showSlurmJobState(const JobId &id, JobState state)
{
    QListWidgetItem *row = rowOf(id);
    const JobRecord *job = jobModel->find(id);
    const auto look = rowLook(state);
    if (!row || !job || !look)
        return;
    row->setIcon(QApplication::style()->standardIcon(look->icon));
    row->setToolTip(
        QStringLiteral("Slurm job %1: %2").arg(job->process.schedulerJobId, look->words));
}

// A job that was listed leaves the list by its name, as a local job's watcher has it
// leave; one that never was could not be submitted.
void Ui_MainWindow::endSlurmJob(const JobId &id, const JobOutcome &outcome)
{
    const JobRecord *job = jobModel->find(id);
    if (!job)
        return;
    if (rowOf(id))
        emit job_monitor->job_finished(job->request.jobName);
    else if (outcome.kind == JobOutcome::CouldNotStart)
        printLine(
            QStringLiteral("Error: %1: %2").arg(job->request.jobName, describeOutcome(outcome)));
}
