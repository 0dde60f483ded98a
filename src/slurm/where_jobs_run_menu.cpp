/*
 * Adds two exclusive entries and a dialog entry to the jobs menu, with the settings file as the
 * only state behind them. refresh() reads the file and sets texts, check mark and availability;
 * choose() writes the flag to the file and refreshes. No settings are cached here, so a change
 * made to the file elsewhere shows the next time the menu opens.
 */
#include "where_jobs_run_menu.h"

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "command/settings_snapshot.h"
#include "common/line_printer.h"
#include "config/xtb_folder.h"
#include "job_execution_dialog.h"
#include "job_script.h"

#include <QActionGroup>

WhereJobsRunMenu::WhereJobsRunMenu(QMenu *jobsMenu, Ui_MainWindow *ui) : QObject(jobsMenu), ui(ui)
{
    jobsMenu->addSeparator();
    choices = new QActionGroup(this);
    choices->setExclusive(true);
    // Both entries start without a text; the refresh() at the end of the constructor gives them
    // one.
    runHere = choices->addAction(QString());
    runHere->setObjectName(QStringLiteral("actionRunJobsHere"));
    runOnSlurm = choices->addAction(QString());
    runOnSlurm->setObjectName(QStringLiteral("actionRunJobsOnSlurm"));
    for (QAction *entry : {runHere, runOnSlurm}) {
        entry->setCheckable(true);
        jobsMenu->addAction(entry);
    }
    setUp = jobsMenu->addAction(QStringLiteral("Where jobs run…"));
    setUp->setObjectName(QStringLiteral("actionWhereJobsRun"));

    // triggered, unlike toggled, is not emitted by setChecked(), so the check mark set in
    // refresh() never leads back into choose() and a write.
    connect(runHere, &QAction::triggered, this, [this] { choose(false); });
    connect(runOnSlurm, &QAction::triggered, this, [this] { choose(true); });
    connect(setUp, &QAction::triggered, this, &WhereJobsRunMenu::openDialog);
    connect(jobsMenu, &QMenu::aboutToShow, this, &WhereJobsRunMenu::refresh);
    refresh();
}

void WhereJobsRunMenu::refresh()
{
    SlurmSettings settings = readSlurmSettings(settingsFileName);
    const bool onSlurm = settings.runOnSlurm;
    // The flag is switched on this local copy just to get the wording of each entry; nothing is
    // stored.
    settings.runOnSlurm = false;
    runHere->setText(whereJobsRun(settings));
    settings.runOnSlurm = true;
    const bool setUpOnce = slurmSettingsStored(settingsFileName);
    runOnSlurm->setText(setUpOnce ? whereJobsRun(settings)
                                  : whereJobsRun(settings) +
                                        QStringLiteral(" (set it up under \"Where jobs run…\")"));
    runOnSlurm->setEnabled(setUpOnce);
    (onSlurm ? runOnSlurm : runHere)->setChecked(true);
}

void WhereJobsRunMenu::choose(bool onSlurm)
{
    SlurmSettings settings = readSlurmSettings(settingsFileName);
    settings.runOnSlurm = onSlurm;
    if (const auto error = storeSlurmSettings(settingsFileName, settings))
        printLine(QStringLiteral("Error: could not write %1: %2").arg(settingsFileName, *error));
    // Needed after a failed write too: the click has already moved the check mark, and this puts
    // it back to what the file says.
    refresh();
}

void WhereJobsRunMenu::openDialog()
{
    JobExecutionDialog dialog(readSlurmSettings(settingsFileName),
                              cpusPerTask({}, ui->readSettings()), settingsFileName,
                              ui->centralwidget->window());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (ui->dialogs->runModalAccepted(dialog))
        refresh();
}
