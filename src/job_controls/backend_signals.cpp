// What every backend reports, handled in one place: a started job gets its row in
// "Running jobs"; the row shows where the job is (queued, running, stopping, unknown)
// by an icon and a tool tip, so its text stays the job's name; an ended job leaves the
// list by its name through job_finished, unless its backend has that done already; a
// job that could not start, and each new trouble with one that goes on, is one printed
// line.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "jobs/job_model.h"
#include "jobs/job_monitor.h"

#include <QApplication>
#include <QStyle>

namespace {

// What a job's row shows for its state; nothing for a state no row has.
struct RowLook
{
    QStyle::StandardPixmap icon;
    QString words;
};

std::optional<RowLook> rowLook(JobState state)
{
    switch (state) {
    case JobState::Waiting:
    case JobState::Queued:
        return RowLook{QStyle::SP_MediaPause, QStringLiteral("queued")};
    case JobState::Submitted:
        return RowLook{QStyle::SP_MessageBoxQuestion,
                       QStringLiteral("submitted, looked for in the queue by its name and folder")};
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

void Ui_MainWindow::connectBackend(QMainWindow *MainWindow, JobBackend *backend)
{
    jobModel->watch(backend);
    QObject::connect(
        backend, &JobBackend::started, MainWindow,
        [this](const JobId &id, const JobProcess &process) { listStartedJob(id, process); });
    QObject::connect(backend, &JobBackend::stateChanged, MainWindow,
                     [this](const JobId &id, JobState state) { showJobState(id, state); });
    QObject::connect(backend, &JobBackend::ended, MainWindow,
                     [this](const JobId &id, const JobOutcome &outcome) { endJob(id, outcome); });
    QObject::connect(backend, &JobBackend::warning, MainWindow,
                     [this](const JobId &id, const QString &line) { warnAboutJob(id, line); });
}

// A job that has started gets its row, which keeps the job's id: a click follows this
// job's own report and "STOP JOB" stops this job, whatever else runs under its name. A
// job started again (its scheduler id found later) keeps its row; the state that
// follows names it anew.
void Ui_MainWindow::listStartedJob(const JobId &id, const JobProcess &process)
{
    const JobRecord *job = jobModel->find(id);
    if (!job)
        return;
    if (process.pid > 0)
        process_ids[job->request.jobName] = pid_t(process.pid);
    if (rowOf(id))
        return;
    auto *row = new QListWidgetItem(job->request.jobName);
    row->setData(jobIdRole, QVariant::fromValue(id));
    listWidget_2->addItem(row);
}

QListWidgetItem *Ui_MainWindow::rowOf(const JobId &id) const
{
    for (int row = 0; row < listWidget_2->count(); ++row)
        if (listWidget_2->item(row)->data(jobIdRole).value<JobId>() == id)
            return listWidget_2->item(row);
    return nullptr;
}

void Ui_MainWindow::showJobState(const JobId &id, JobState state)
{
    QListWidgetItem *row = rowOf(id);
    const JobRecord *job = jobModel->find(id);
    const JobBackend *backend = jobModel->backendOf(id);
    const auto look = rowLook(state);
    if (!row || !job || !backend || !look)
        return;
    row->setIcon(QApplication::style()->standardIcon(look->icon));
    row->setToolTip(QStringLiteral("%1: %2").arg(backend->jobLabel(job->process), look->words));
}

// A job that was listed leaves the list by its name, as a watcher has it leave; one
// that never was could not start.
void Ui_MainWindow::endJob(const JobId &id, const JobOutcome &outcome)
{
    const JobRecord *job = jobModel->find(id);
    const JobBackend *backend = jobModel->backendOf(id);
    if (!job || !backend)
        return;
    if (rowOf(id)) {
        if (!backend->endsReachTheListThemselves())
            emit job_monitor->job_finished(job->request.jobName);
    } else if (outcome.kind == JobOutcome::CouldNotStart) {
        printLine(
            QStringLiteral("Error: %1: %2").arg(job->request.jobName, describeOutcome(outcome)));
    }
}

void Ui_MainWindow::warnAboutJob(const JobId &id, const QString &line)
{
    if (const JobRecord *job = jobModel->find(id))
        printLine(QStringLiteral("Warning: %1: %2").arg(job->request.jobName, line));
}
