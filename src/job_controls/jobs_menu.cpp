/*
 * Builds the Jobs menu and joins the job model, the history, the progress windows and the study
 * controls by signals. The constructor creates these objects and makes the connections that last
 * as long as the menu object; those of the history window are made anew whenever that window is
 * built. Jobs that end in the model become entries of the "Ended jobs" submenu, while unfinished
 * jobs found by the history are reattached to the backends and handed on to the studies. Handlers
 * pass job ids or records around, so a job is found by its id and not by its name.
 */
#include "jobs_menu.h"

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "history/history_place.h"
#include "history/job_history.h"
#include "history/job_history_window.h"
#include "history/job_store.h"
#include "history/reattach.h"
#include "history/settings_back.h"
#include "jobs/job_backends.h"
#include "jobs/job_model.h"
#include "progress/progress_windows.h"
#include "study_controls.h"
#include "where_jobs_run_menu.h"

#include <QFileInfo>
#include <QMenuBar>

namespace {

// The history given, else this computer's in the user's data folder, said once when
// it is one of its own on a network file system.
HistoryPlace historyPlaceOr(const QString &given)
{
    if (!given.isEmpty())
        return HistoryPlace{given, {}, {}};
    HistoryPlace place = defaultHistoryPlace();
    // The note is printed only while no file exists at the place. This runs as an argument of the
    // JobHistory constructor, so the check comes before that object can touch the path.
    if (!place.networkFileSystem.isEmpty() && !QFileInfo::exists(place.path))
        printLine(ownHistoryNote(place, QFileInfo(place.startFrom).isFile()));
    return place;
}

} // namespace

JobsMenu::JobsMenu(QMainWindow *window, Ui_MainWindow *ui, const QString &historyPath)
    : QObject(window), window(window), ui(ui),
      jobHistory(new JobHistory(historyPlaceOr(historyPath), this))
{
    jobsMenu = new QMenu(QStringLiteral("Jobs"), ui->menubar);
    jobsMenu->setObjectName(QStringLiteral("menuJobs"));
    showHistory = jobsMenu->addAction(QStringLiteral("Job history"));
    showHistory->setObjectName(QStringLiteral("actionJobHistory"));
    showHistory->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    importFolders = jobsMenu->addAction(QStringLiteral("Import job folders…"));
    importFolders->setObjectName(QStringLiteral("actionImportJobFolders"));
    jobsMenu->addSeparator();
    endedJobs = jobsMenu->addMenu(QStringLiteral("Ended jobs"));
    endedJobs->setObjectName(QStringLiteral("menuEndedJobs"));
    // Stays disabled until listEndedJob() adds the first entry.
    endedJobs->setEnabled(false);
    new WhereJobsRunMenu(jobsMenu, ui);
    ui->menubar->addAction(jobsMenu->menuAction());

    connect(showHistory, &QAction::triggered, this, &JobsMenu::openHistoryWindow);
    connect(importFolders, &QAction::triggered, this, &JobsMenu::importJobFolders);
    connect(ui->jobModel, &JobModel::jobEnded, this, &JobsMenu::listEndedJob);

    jobHistory->follow(ui->jobModel);
    progress = new ProgressWindows(window, *ui);
    // A follow-up job a progress window set up: its command is built at once, so RUN
    // JOB is all that is left to press.
    connect(progress, &ProgressWindows::loadSettingsBackRequested, this,
            [window, ui](const JobRequest &request) {
                loadSettingsBack(*ui, request);
                ui->get_command_button();
                window->raise();
                window->activateWindow();
            });
    studyControls = new StudyControls(window, ui, jobsMenu, jobHistory, progress);
    // Connected only after studyControls is set, because the handler uses it.
    connect(jobHistory, &JobHistory::unfinishedFound, this,
            [this, ui](const QVector<JobRecord> &unfinished) {
                studyControls->resume(
                    reattachJobs(unfinished, ui->jobModel, ui->backends->byName()));
            });
    connect(jobHistory, &JobHistory::changed, this, [this] {
        // The pointer is null before the window is first opened and after it is closed, so there
        // may be nothing to refresh.
        if (historyView)
            historyView->refresh();
    });
    connect(jobHistory, &JobHistory::imported, this,
            [](int recorded, int known, const QStringList &problems) {
                for (const QString &problem : problems)
                    printLine(QStringLiteral("Error: could not import ") + problem);
                printLine(QStringLiteral("Imported %1 job folders into the job history; %2 were "
                                         "in it already")
                              .arg(recorded)
                              .arg(known));
            });
    connect(ui->listWidget_2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *row) {
        progress->open(row->data(Ui_MainWindow::jobIdRole).value<JobId>());
    });
}

// Puts the newest entry on top and keeps at most endedJobsListed of them. The entry captures the
// id, not the record pointer, so a later click looks the job up afresh.
void JobsMenu::listEndedJob(const JobId &id)
{
    const JobRecord *job = ui->jobModel->find(id);
    if (!job)
        return;
    QAction *entry = new QAction(job->summary, endedJobs);
    entry->setData(QVariant::fromValue(id));
    connect(entry, &QAction::triggered, this, [this, id] { progress->open(id); });
    // Copied before the insertion: with 20 entries listed, the 21st goes in front and
    // listed.last() is still the oldest, whose deletion also takes it out of the menu. Inserting
    // before a null action appends, which serves the empty menu.
    const QList<QAction *> listed = endedJobs->actions();
    endedJobs->insertAction(listed.isEmpty() ? nullptr : listed.first(), entry);
    if (listed.size() >= endedJobsListed)
        delete listed.last();
    endedJobs->setEnabled(true);
}

void JobsMenu::openHistoryWindow()
{
    // Closing deletes the window and the QPointer turns null, so the next opening builds and
    // connects a new one; an open window is only brought forward.
    if (!historyView) {
        historyView = new JobHistoryWindow(jobHistory->path(), ui->dialogs, window);
        historyView->setAttribute(Qt::WA_DeleteOnClose);
        // Only the settings are loaded here; unlike a progress window's request, the command is
        // not built.
        connect(historyView, &JobHistoryWindow::loadSettingsBackRequested, this,
                [this](const JobRecord &record) { loadSettingsBack(*ui, record.request); });
        connect(historyView, &JobHistoryWindow::removeRequested, jobHistory, &JobHistory::remove);
        connect(historyView, &JobHistoryWindow::openStudyRequested, studyControls,
                &StudyControls::openStudy);
        connect(historyView, &JobHistoryWindow::showProgressRequested, progress,
                qOverload<const JobRecord &>(&ProgressWindows::open));
    }
    historyView->show();
    historyView->raise();
    historyView->activateWindow();
}

void JobsMenu::importJobFolders()
{
    const QString folder = ui->dialogs->existingFolder(QStringLiteral("Import job folders"));
    if (!folder.isEmpty())
        jobHistory->importFolders(folder);
}
