/*
 * Shows the recorded jobs in a table and turns the user's choices into signals. The constructor
 * builds the widgets and wires them: the two filters go straight to the table model, while the
 * buttons, the context menu and a double click end in the same button slots. Those slots ask
 * chosenJob() for the selected row's record, then act on it or emit a request, so the history
 * itself is not changed here. After a change made elsewhere, refresh() refills the study list,
 * rereads the rows and selects the same job again.
 */
#include "job_history_window.h"

#include "app/dialogs.h"
#include "common/paths.h"
#include "history_table_model.h"
#include "study_records.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

JobHistoryWindow::JobHistoryWindow(const QString &historyPath, Dialogs *dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), historyPath(historyPath), dialogs(dialogs)
{
    setObjectName(QStringLiteral("jobHistoryWindow"));
    setWindowTitle(QStringLiteral("Job history — Tovalin"));
    resize(1400, 600);

    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("historyFilter"));
    filter->setPlaceholderText(
        QStringLiteral("Filter by name, structure, task, method or outcome"));
    filter->setClearButtonEnabled(true);

    studyFilter = new QComboBox(this);
    studyFilter->setObjectName(QStringLiteral("studyFilter"));
    studyFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    rows = new HistoryTableModel(historyPath, this);
    view = new QTableView(this);
    view->setObjectName(QStringLiteral("historyTable"));
    // setModel() gives the view a new selection model, so it has to come before the connection to
    // selectionModel() further down; a connection to an earlier one would hear nothing about these
    // rows.
    view->setModel(rows);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(true);
    view->sortByColumn(HistoryTableModel::Started, Qt::DescendingOrder);
    view->horizontalHeader()->setStretchLastSection(true);
    // Wide enough for the usual texts, measured once: sizing to contents would fetch
    // every row of a long history.
    const struct
    {
        int column;
        const char *sample;
    } widest[] = {{HistoryTableModel::Name, "ethanol_opt_2"},
                  {HistoryTableModel::Structure, "conformer_1.xyz"},
                  {HistoryTableModel::Task, "Optimization + Frequencies"},
                  {HistoryTableModel::Method, "GFN2-xTB"},
                  {HistoryTableModel::Outcome, "stopped by the user"},
                  {HistoryTableModel::Energy, "-1234.567890"},
                  {HistoryTableModel::Started, "2026-12-14 16:45:00"},
                  {HistoryTableModel::Duration, "12 d 23 h"}};
    for (const auto &column : widest)
        view->setColumnWidth(column.column,
                             view->fontMetrics().horizontalAdvance(QLatin1String(column.sample)) +
                                 2 * view->fontMetrics().averageCharWidth());
    view->verticalHeader()->hide();
    view->setContextMenuPolicy(Qt::ActionsContextMenu);

    message = new QLabel(this);
    message->setObjectName(QStringLiteral("historyMessage"));
    message->setWordWrap(true);

    // Makes a button and a menu action with the same text. The action only clicks the button, so
    // both run one slot, and a click on a disabled button does nothing. The actions are added to
    // the view because its ActionsContextMenu policy builds the menu from the view's own actions,
    // in the order they were added.
    const auto button = [this](const char *text, const char *name) {
        auto *made = new QPushButton(QString::fromUtf8(text), this);
        made->setObjectName(QString::fromLatin1(name));
        auto *action = new QAction(made->text(), view);
        connect(action, &QAction::triggered, made, &QPushButton::click);
        view->addAction(action);
        return made;
    };
    showProgress = button("Show progress", "showProgressButton");
    openFolderButton = button("Open folder", "openFolderButton");
    loadSettingsBack = button("Load settings back", "loadSettingsBackButton");
    removeButton = button("Remove from history…", "removeFromHistoryButton");
    openStudyButton = button("Open study", "openStudyButton");

    auto *buttons = new QHBoxLayout;
    for (QPushButton *each :
         {showProgress, openFolderButton, loadSettingsBack, removeButton, openStudyButton})
        buttons->addWidget(each);
    buttons->addStretch();
    auto *filters = new QHBoxLayout;
    filters->addWidget(studyFilter);
    filters->addWidget(filter, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(view);
    layout->addLayout(buttons);
    layout->addWidget(message);

    connect(filter, &QLineEdit::textChanged, rows, &HistoryTableModel::setFilter);
    connect(view, &QTableView::doubleClicked, showProgress, &QPushButton::click);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &JobHistoryWindow::updateButtons);
    // A model reset clears the selection without a selectionChanged signal; without this line the
    // buttons would stay enabled with no row chosen.
    connect(rows, &QAbstractItemModel::modelReset, this, &JobHistoryWindow::updateButtons);
    connect(showProgress, &QPushButton::clicked, this, [this] {
        if (const auto job = chosenJob())
            emit showProgressRequested(*job);
    });
    connect(openFolderButton, &QPushButton::clicked, this, &JobHistoryWindow::openFolder);
    connect(loadSettingsBack, &QPushButton::clicked, this, [this] {
        if (const auto job = chosenJob())
            emit loadSettingsBackRequested(*job);
    });
    connect(removeButton, &QPushButton::clicked, this, &JobHistoryWindow::removeChosen);
    connect(openStudyButton, &QPushButton::clicked, this, [this] {
        const auto job = chosenJob();
        if (!job)
            return;
        if (!job->request.study.isSet())
            return say(QStringLiteral("%1 is no job of a study").arg(job->request.jobName));
        // The study is named by the folder that holds the job's own folder, so this relies on a
        // study's job folders lying directly inside the study's folder.
        emit openStudyRequested(paths::folderPart(job->request.jobFolder));
    });
    connect(studyFilter, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { rows->setStudy(studyFilter->currentData().toString()); });
    fillStudyFilter();

    if (!rows->isOpen())
        say(QStringLiteral("The job history cannot be shown: ") + rows->openProblem());
    updateButtons();
}

// Every job, or the jobs of one study the history holds, the chosen one kept.
void JobHistoryWindow::fillStudyFilter()
{
    const QString chosen = studyFilter->currentData().toString();
    // clear() and the first addItem() each move the current index; unblocked, every refill would
    // send those passing values to the model's setStudy().
    const QSignalBlocker quiet(studyFilter);
    studyFilter->clear();
    studyFilter->addItem(QStringLiteral("All jobs"), QString());
    for (const RecordedStudy &study : readRecordedStudies(historyPath)) {
        studyFilter->addItem(QStringLiteral("Study %1 (%2 jobs) — %3")
                                 .arg(paths::fileName(study.folder))
                                 .arg(study.jobs)
                                 .arg(paths::folderPart(study.folder)),
                             study.studyId);
    }
    // findData() gives -1 when no entry carries the study, and max() turns that into 0, the entry
    // for all jobs.
    studyFilter->setCurrentIndex(std::max(0, studyFilter->findData(chosen)));
}

void JobHistoryWindow::refresh()
{
    fillStudyFilter();
    const QModelIndexList chosen = view->selectionModel()->selectedRows();
    // The job is remembered by its id because rows move: with the newest first, the job in row 0
    // is in row 1 as soon as a newer one is recorded.
    const JobId id = chosen.isEmpty() ? JobId() : rows->jobIdAt(chosen.first().row());
    rows->refresh();
    if (id.isNull())
        return;
    // When the job is not among the rows any more, for instance because it was just removed, the
    // loop ends without selecting one.
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->jobIdAt(row) == id) {
            view->selectRow(row);
            break;
        }
    }
}

// An empty result has two causes: no row is selected, which passes in silence, or the row's job
// could not be read back, which the message line reports. Either way the user has been told what
// there is to tell, so callers just return.
std::optional<JobRecord> JobHistoryWindow::chosenJob()
{
    const QModelIndexList chosen = view->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return std::nullopt;
    std::optional<JobRecord> job = rows->recordAt(chosen.first().row());
    if (!job)
        say(QStringLiteral("That job is no longer in the history"));
    return job;
}

void JobHistoryWindow::openFolder()
{
    const auto job = chosenJob();
    if (!job)
        return;
    const QString folder = job->request.jobFolder;
    // The history can outlive a job's files, so the folder is checked first; this gives a message
    // about the folder rather than about a program that did not start.
    if (!QFileInfo(folder).isDir())
        return say(QStringLiteral("The job's folder %1 no longer exists").arg(folder));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        say(QStringLiteral("No program could be started to show %1").arg(folder));
}

void JobHistoryWindow::removeChosen()
{
    const auto job = chosenJob();
    if (!job)
        return;
    // A yes only emits the request. The row stays in the table until the receiver has taken the
    // job out and refresh() has run.
    if (dialogs->askYesNo(QStringLiteral("Remove from history"),
                          QStringLiteral("Remove %1 from the job history?\nIts files stay in %2.")
                              .arg(job->request.jobName, job->request.jobFolder)))
        emit removeRequested(job->request.id);
}

// Runs at each change of the selection, after a model reset and at the end of the constructor, so
// the buttons also start out right. The actions are switched along with the buttons; an enabled
// menu entry over a disabled button would do nothing when chosen.
void JobHistoryWindow::updateButtons()
{
    const bool chosen = view->selectionModel()->hasSelection();
    for (QPushButton *each :
         {showProgress, openFolderButton, loadSettingsBack, removeButton, openStudyButton})
        each->setEnabled(chosen);
    for (QAction *action : view->actions())
        action->setEnabled(chosen);
}

// Replaces the line shown before. Nothing clears it, so a message stays until the next one.
void JobHistoryWindow::say(const QString &line)
{
    message->setText(line);
}
