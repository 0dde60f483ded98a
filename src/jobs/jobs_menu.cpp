/*
 * Builds the Jobs menu and fills its list of ended jobs from the model's jobEnded signal, which
 * comes once a job's summary is ready.
 */
#include "jobs_menu.h"

#include "app/ui_mainwindow.h"
#include "job_model.h"
#include "slurm/where_jobs_run_menu.h"

#include <QMenuBar>

JobsMenu::JobsMenu(QMainWindow *window, Ui_MainWindow *ui) : QObject(window), ui(ui)
{
    jobsMenu = new QMenu(QStringLiteral("Jobs"), ui->menubar);
    jobsMenu->setObjectName(QStringLiteral("menuJobs"));
    endedJobs = jobsMenu->addMenu(QStringLiteral("Ended jobs"));
    endedJobs->setObjectName(QStringLiteral("menuEndedJobs"));
    endedJobs->setEnabled(false);
    new WhereJobsRunMenu(jobsMenu, ui);
    ui->menubar->addAction(jobsMenu->menuAction());

    connect(ui->jobModel, &JobModel::jobEnded, this, &JobsMenu::listEndedJob);
}

void JobsMenu::listEndedJob(const JobId &id)
{
    const JobRecord *job = ui->jobModel->find(id);
    if (!job)
        return;
    QAction *entry = new QAction(job->summary, endedJobs);
    entry->setData(QVariant::fromValue(id));
    const QList<QAction *> listed = endedJobs->actions();
    // A null position makes insertAction append, which suits the empty list.
    endedJobs->insertAction(listed.isEmpty() ? nullptr : listed.first(), entry);
    // The list was taken before the insertion: with 20 old entries the new one is the 21st, so the
    // oldest goes. Deleting an action also removes it from the menu.
    if (listed.size() >= endedJobsListed)
        delete listed.last();
    endedJobs->setEnabled(true);
}
