#include "jobs_menu.h"

#include "app/ui_mainwindow.h"
#include "job_model.h"
#include "progress/progress_windows.h"

#include <QMenuBar>

JobsMenu::JobsMenu(QMainWindow *window, Ui_MainWindow *ui) : QObject(window), ui(ui)
{
    jobsMenu = new QMenu(QStringLiteral("Jobs"), ui->menubar);
    jobsMenu->setObjectName(QStringLiteral("menuJobs"));
    endedJobs = jobsMenu->addMenu(QStringLiteral("Ended jobs"));
    endedJobs->setObjectName(QStringLiteral("menuEndedJobs"));
    endedJobs->setEnabled(false);
    ui->menubar->addAction(jobsMenu->menuAction());

    connect(ui->jobModel, &JobModel::jobEnded, this, &JobsMenu::listEndedJob);

    progress = new ProgressWindows(window, *ui);
    connect(ui->listWidget_2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *row) {
        progress->open(row->data(Ui_MainWindow::jobIdRole).value<JobId>());
    });
}

void JobsMenu::listEndedJob(const JobId &id)
{
    const JobRecord *job = ui->jobModel->find(id);
    if (!job)
        return;
    QAction *entry = new QAction(job->summary, endedJobs);
    entry->setData(QVariant::fromValue(id));
    connect(entry, &QAction::triggered, this, [this, id] { progress->open(id); });
    const QList<QAction *> listed = endedJobs->actions();
    endedJobs->insertAction(listed.isEmpty() ? nullptr : listed.first(), entry);
    if (listed.size() >= endedJobsListed)
        delete listed.last();
    endedJobs->setEnabled(true);
}
