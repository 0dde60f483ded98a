/*
 * Keeps a group of menu entries in step with the settings file. The constructor makes one entry
 * per backend kind and refresh() fills in text, enabled state and check mark, again at each
 * opening of the menu. A click goes through choose(), which writes the file and then refreshes
 * from it, so the entries hold no state of their own.
 */
#include "where_jobs_run_menu.h"

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "config/xtb_folder.h"
#include "jobs/job_backends.h"
#include "jobs/where_jobs_run.h"
#include "where_jobs_run_dialog.h"

#include <QActionGroup>

WhereJobsRunMenu::WhereJobsRunMenu(QMenu *jobsMenu, Ui_MainWindow *ui)
    : QObject(jobsMenu), ui(ui), jobsMenu(jobsMenu)
{
    jobsMenu->addSeparator();
    choices = new QActionGroup(this);
    choices->setExclusive(true);
    setUp = new QAction(QStringLiteral("Where jobs run…"), this);
    setUp->setObjectName(QStringLiteral("actionWhereJobsRun"));
    // Only kinds registered by now get an entry; refresh() skips one that is added later.
    for (const BackendKind *kind : ui->backends->kinds())
        addEntry(*kind);
    jobsMenu->addAction(setUp);

    connect(setUp, &QAction::triggered, this, &WhereJobsRunMenu::openDialog);
    connect(jobsMenu, &QMenu::aboutToShow, this, &WhereJobsRunMenu::refresh);
    refresh();
}

void WhereJobsRunMenu::addEntry(const BackendKind &kind)
{
    QAction *entry = choices->addAction(QString());
    entry->setObjectName(kind.menuEntryName);
    entry->setCheckable(true);
    jobsMenu->addAction(entry);
    entries.insert(kind.name, entry);
    // The lambda keeps its own copy of the name, as it runs long after the reference to kind has
    // ended.
    const QString backend = kind.name;
    connect(entry, &QAction::triggered, this, [this, backend] { choose(backend); });
}

void WhereJobsRunMenu::refresh()
{
    // chosen() falls back to the first kind: if the file names "slurm" but that is not set up,
    // "local", registered first, gets the check mark and the Slurm entry is disabled with the
    // hint.
    const QString chosen = ui->backends->chosen(settingsFileName);
    for (const BackendKind *kind : ui->backends->kinds()) {
        QAction *entry = entries.value(kind->name);
        if (!entry)
            continue;
        const bool setUpOnce = !kind->isSetUp || kind->isSetUp(settingsFileName);
        const QString where = kind->whereJobsRun(settingsFileName);
        entry->setText(
            setUpOnce ? where : where + QStringLiteral(" (set it up under \"Where jobs run…\")"));
        entry->setEnabled(setUpOnce);
        // setChecked() does not emit triggered, so showing the choice never writes it back.
        entry->setChecked(kind->name == chosen);
    }
}

void WhereJobsRunMenu::choose(const QString &backend)
{
    if (const auto error = storeChosenBackend(settingsFileName, backend))
        printLine(QStringLiteral("Error: could not write %1: %2").arg(settingsFileName, *error));
    // Also after a failed write: the click has already moved the check mark, and this puts it back
    // to what the file says.
    refresh();
}

void WhereJobsRunMenu::openDialog()
{
    WhereJobsRunDialog dialog(*ui->backends, ui->readSettings(), settingsFileName,
                              ui->centralwidget->window());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (ui->dialogs->runModalAccepted(dialog))
        refresh();
}
