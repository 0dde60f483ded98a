/*
 * Builds a form from the registered backend kinds and writes it back to the settings file. The
 * constructor keeps each kind's radio button and optional page together in choices, the list that
 * the later steps walk. Toggling a button updates which pages are enabled. accept() checks, stores
 * and only then closes; an error on the way goes to showProblem() and leaves the dialog open.
 */
#include "where_jobs_run_dialog.h"

#include "backend_settings_page.h"
#include "jobs/job_backends.h"
#include "jobs/where_jobs_run.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

WhereJobsRunDialog::WhereJobsRunDialog(const JobBackends &backends,
                                       const SettingsSnapshot &jobSettings,
                                       const QString &settingsFile, QWidget *parent)
    : QDialog(parent), settingsFile(settingsFile)
{
    setObjectName(QStringLiteral("whereJobsRunDialog"));
    setWindowTitle(QStringLiteral("Where jobs run"));
    setModal(true);

    const QString chosen = chosenBackend(settingsFile);
    for (const BackendKind *kind : backends.kinds()) {
        // The buttons share this dialog as their parent, so Qt makes them exclusive without a
        // button group.
        auto *button = new QRadioButton(kind->choiceText, this);
        button->setObjectName(kind->choiceName);
        button->setChecked(kind->name == chosen);
        BackendSettingsPage *page =
            kind->settingsPage ? kind->settingsPage(settingsFile, jobSettings, this) : nullptr;
        choices.push_back({kind->name, button, page});
        // Connected after setChecked(), so marking the initial choice does not reach the slot
        // while choices is still being filled; the call that ends the constructor brings the pages
        // in line.
        connect(button, &QRadioButton::toggled, this, &WhereJobsRunDialog::enableChosenPage);
    }
    // A choice of a backend this program does not have leaves jobs on this computer.
    if (!choices.isEmpty() && !backends.kind(chosen))
        choices.first().button->setChecked(true);

    problem = new QLabel;
    problem->setObjectName(QStringLiteral("problem"));
    problem->setStyleSheet(QStringLiteral("color: #b00020"));
    problem->setTextFormat(Qt::PlainText);
    problem->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    // QDialog::accept is virtual, so Save runs the override below, not the plain close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    for (const Choice &choice : choices)
        layout->addWidget(choice.button);
    for (const Choice &choice : choices)
        if (choice.page)
            layout->addWidget(choice.page);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    enableChosenPage();
}

// A page's fields count for jobs on its backend only.
void WhereJobsRunDialog::enableChosenPage()
{
    for (const Choice &choice : choices)
        if (choice.page)
            choice.page->setEnabled(choice.button->isChecked());
}

void WhereJobsRunDialog::accept()
{
    const Choice *chosen = nullptr;
    for (const Choice &choice : choices)
        if (choice.button->isChecked())
            chosen = &choice;
    if (!chosen)
        return;
    // Only the chosen page is checked, so half-filled fields of a backend that is not in use do
    // not hold up Save.
    if (chosen->page)
        if (const auto line = chosen->page->problem())
            return showProblem(*line);
    for (const Choice &choice : choices)
        if (choice.page)
            if (const auto error = choice.page->store(settingsFile))
                return showProblem(
                    QStringLiteral("Could not write %1: %2").arg(settingsFile, *error));
    // The choice is written last: when a page cannot be stored, the choice has not been touched
    // yet, though pages stored earlier in the loop stay written.
    if (const auto error = storeChosenBackend(settingsFile, chosen->backend))
        return showProblem(QStringLiteral("Could not write %1: %2").arg(settingsFile, *error));
    QDialog::accept();
}

void WhereJobsRunDialog::showProblem(const QString &line)
{
    problem->setText(line);
    problem->show();
}
