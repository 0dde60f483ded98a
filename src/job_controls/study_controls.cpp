/*
 * Turns the window's setup and the loaded structures into a study, hands it to a backend and finds
 * each study's window by its id. A new study passes from runOnAllLoadedStructures() through
 * launch() to a pool thread that writes its folders, then back to the GUI thread, where
 * addInTurns() lists the jobs before the backend starts them. A recorded study comes in through
 * openStudy(), from the menu or from resume(). Both paths end in show(), with a table that follows
 * the shared job model.
 */
#include "study_controls.h"

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "common/paths.h"
#include "common/pool_work.h"
#include "config/xtb_folder.h"
#include "history/job_history.h"
#include "history/study_records.h"
#include "jobs/job_backends.h"
#include "jobs/job_folder.h"
#include "jobs/where_jobs_run.h"
#include "progress/progress_windows.h"
#include "studies/study_dialog.h"
#include "studies/study_file.h"
#include "studies/study_folders.h"
#include "studies/study_window.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace {

// Every loaded structure once, in the list's order.
QStringList loadedStructures(const QListWidget &list)
{
    QStringList paths;
    // Looking a path up in the set spares a search through the growing list for each row.
    QSet<QString> seen;
    for (int row = 0; row < list.count(); ++row) {
        const QString path = list.item(row)->text();
        if (!seen.contains(path)) {
            seen.insert(path);
            paths << path;
        }
    }
    return paths;
}

// As many jobs as the computer's cores hold, at the job's number of CPUs.
int jobsAtOnceFor(const SettingsSnapshot &settings)
{
    // Text that is not a number converts to 0 and counts as one CPU. With 16 threads, 4 CPUs a job
    // give 4 jobs at once, 6 give 2, and 32 still give 1.
    const int cpus = std::max(1, settings.cpus.trimmed().toInt());
    return std::max(1, QThread::idealThreadCount() / cpus);
}

QString limitText(int atOnce, bool local)
{
    // A limit of 0 means that no limit is set, so it must not be printed as a number.
    if (atOnce == 0)
        return QStringLiteral("no limit");
    return QStringLiteral("at most %1 %2 at once").arg(atOnce).arg(local ? "jobs" : "tasks");
}

} // namespace

StudyControls::StudyControls(QMainWindow *window, Ui_MainWindow *ui, QMenu *jobsMenu,
                             JobHistory *history, ProgressWindows *progress)
    : QObject(window), window(window), ui(ui), history(history), progress(progress)
{
    runOnAll = new QAction(QStringLiteral("Run on all loaded structures…"), jobsMenu);
    runOnAll->setObjectName(QStringLiteral("actionRunOnAllStructures"));
    runOnAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Return")));
    studies = new QMenu(QStringLiteral("Studies"), jobsMenu);
    studies->setObjectName(QStringLiteral("menuStudies"));
    // Read before anything is inserted, so `before` is the menu's old first entry and the three
    // inserts land above it in the order written. In an empty menu it is null, and Qt then appends
    // them.
    const QList<QAction *> entries = jobsMenu->actions();
    QAction *before = entries.isEmpty() ? nullptr : entries.first();
    jobsMenu->insertAction(before, runOnAll);
    jobsMenu->insertMenu(before, studies);
    jobsMenu->insertSeparator(before);
    connect(runOnAll, &QAction::triggered, this, &StudyControls::runOnAllLoadedStructures);
    connect(studies, &QMenu::aboutToShow, this, &StudyControls::listStudies);
    // Filled on first show; until then the menu needs an entry to open at all.
    studies->addAction(QStringLiteral("No studies yet"))->setEnabled(false);
}

void StudyControls::runOnAllLoadedStructures()
{
    const QStringList paths = loadedStructures(*ui->listWidget);
    if (paths.isEmpty()) {
        printLine(QStringLiteral("Error: no structures are loaded"));
        return;
    }
    // One file can give several structures, so this list may be longer than `paths`. A file that
    // gives none because of an error is kept with its reason and does not hold up the others.
    QVector<StudyStructure> structures;
    QVector<StudyDialog::Refused> refused;
    for (const QString &path : paths) {
        const Result<QVector<StudyStructure>> found = structuresOf(path);
        if (const QString *why = errorOf(found))
            refused.append({path, *why});
        else
            structures += std::get<QVector<StudyStructure>>(found);
    }
    for (const StudyDialog::Refused &file : refused)
        printLine(
            QStringLiteral("Error: left out of the study: %1: %2").arg(file.path, file.reason));

    // Read once: the suggested limit and the study's setup both come from this snapshot.
    const SettingsSnapshot settings = ui->readSettings();
    QVector<StudyDialog::Place> places;
    for (const BackendKind *kind : ui->backends->kinds()) {
        StudyDialog::Place place;
        place.backend = kind->name;
        place.text = kind->choiceText;
        place.local = kind->name == localBackendName;
        // A backend kind without an isSetUp check needs no setting up and can be chosen at once.
        place.available = !kind->isSetUp || kind->isSetUp(settingsFileName);
        if (!place.available)
            place.whyNot = QStringLiteral("Set it up under Jobs > Where jobs run… first.");
        places.append(place);
    }
    // When every file was refused there is no structure to take the folder from. The first path
    // then serves, and it exists because an empty list has returned above.
    const QString firstFolder =
        paths::folderPart(structures.isEmpty() ? paths.first() : structures.first().path);
    StudyDialog dialog(structures, refused, nextStudyName(firstFolder), places,
                       ui->backends->chosen(settingsFileName), jobsAtOnceFor(settings), window);
    if (!ui->dialogs->runModalAccepted(dialog))
        return;

    StudySetup setup;
    setup.name = dialog.studyName();
    setup.finalCommand = ui->lineEdit_2->text();
    setup.controlInput = ui->textEdit_5->toPlainText();
    setup.settings = settings;
    setup.backend = dialog.backend();
    setup.atOnce = dialog.atOnce();
    launch(setup, dialog.checkedStructures());
}

// Each return before the pool work leaves the job model without jobs of this study and the backend
// with nothing to start.
void StudyControls::launch(const StudySetup &given, const QVector<StudyStructure> &structures)
{
    const QString workingDirectory = QDir::currentPath();
    const QString settingsPath = paths::join(workingDirectory, settingsFileName);
    StudySetup setup = given;
    setup.xtbFolder = readXtbFolder(settingsPath);
    if (const auto problem = xtbSetupProblem(workingDirectory, setup.xtbFolder)) {
        printLine(*problem);
        return;
    }
    Result<StudyPlan> planned = planStudy(setup, structures);
    if (const QString *why = errorOf(planned)) {
        printLine(QStringLiteral("Error: ") + *why);
        return;
    }
    // This refers into `planned`, which ends with the function. The lambdas below capture it by
    // value, so each carries its own copy.
    const StudyPlan &plan = std::get<StudyPlan>(planned);
    if (QFileInfo::exists(plan.study.folder) &&
        !ui->dialogs->askYesNo(QStringLiteral("Warning"),
                               QStringLiteral("The folder for this study already exists and "
                                              "running the study again might overwrite existing "
                                              "results.\nDo you want to continue?")))
        return;
    // Asked for by name at launch, so a backend that reads settings does so now; null means that
    // no backend of that name is registered.
    JobBackend *backend = ui->backends->readyToRun(setup.backend, settingsFileName);
    if (!backend) {
        printLine(QStringLiteral("Error: no way of running jobs is named ") + setup.backend);
        return;
    }
    printLine(QStringLiteral("Study %1: %2 jobs in %3, %4")
                  .arg(plan.study.name)
                  .arg(plan.requests.size())
                  .arg(plan.study.folder,
                       limitText(plan.study.atOnce, setup.backend == localBackendName)));
    // A thousand folders take longer than a frame: they are written off the GUI thread.
    QPointer<StudyControls> self(this);
    startOnPool(*QThreadPool::globalInstance(), [self, plan, backend] {
        const std::optional<QString> error = writeStudyFolders(plan, printLine);
        if (!self)
            return;
        // The job model and the backend are used from the thread this object lives on, so the
        // result is queued to it. Qt drops the queued call if the object is destroyed first.
        QMetaObject::invokeMethod(
            self,
            [self, plan, backend, error] {
                // When the folders could not be written, no job is listed or started.
                if (error)
                    printLine(*error);
                else
                    self->addInTurns(plan, backend, 0);
            },
            Qt::QueuedConnection);
    });
}

// A thousand jobs take longer than a frame to list: a hundred are added per turn of the
// event loop, then the study goes to its backend; its table is made in the next turn,
// and its window in the one after.
void StudyControls::addInTurns(const StudyPlan &plan, JobBackend *backend, int from)
{
    constexpr int jobsPerTurn = 100;
    // With 250 jobs the turns take rows 0 to 99, 100 to 199 and 200 to 249, and only the last one
    // goes on to start the study.
    const int to = std::min(int(plan.requests.size()), from + jobsPerTurn);
    for (int row = from; row < to; ++row)
        ui->jobModel->add(plan.requests[row], backend);
    if (to < plan.requests.size()) {
        // The plan is captured by value because the caller's copy is gone when the timer fires.
        QTimer::singleShot(0, this, [this, plan, backend, to] { addInTurns(plan, backend, to); });
        return;
    }
    // Reached only after the last batch, so no job is started before the whole study is listed.
    backend->startStudy(plan.requests);
    QTimer::singleShot(0, this, [this, study = plan.study] {
        auto *model = new StudyTableModel(study, this);
        model->follow(ui->jobModel);
        QTimer::singleShot(0, this, [this, model] { show(model); });
    });
}

StudyWindow *StudyControls::show(StudyTableModel *model)
{
    auto *shown = new StudyWindow(model, *ui->dialogs, window);
    // The hash holds QPointers: an entry turns null by itself when its window is deleted, and
    // showing the study again replaces it.
    windows.insert(model->study().id, shown);
    connect(shown, &StudyWindow::openJobRequested, progress,
            qOverload<const JobRecord &>(&ProgressWindows::open));
    connect(shown, &StudyWindow::stopStudyRequested, this, &StudyControls::stopStudy);
    connect(shown, &StudyWindow::runFailedRequested, this, &StudyControls::runAgain);
    shown->show();
    return shown;
}

StudyWindow *StudyControls::openStudy(const QString &folder)
{
    Result<Study> read = readStudyFile(folder);
    if (const QString *why = errorOf(read)) {
        printLine(QStringLiteral("Error: could not open the study: ") + *why);
        return nullptr;
    }
    const Study &study = std::get<Study>(read);
    // A study whose window still exists gets that window back, so asking for it twice makes no
    // second table.
    if (StudyWindow *open = windowOf(study.id)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto *model = new StudyTableModel(study);
    // The stored records go in before the table follows the job model, so they cannot replace
    // anything it takes from there.
    for (const JobRecord &record : readStudyJobs(history->path(), study.id))
        model->setRecord(record);
    model->follow(ui->jobModel);
    return show(model);
}

StudyWindow *StudyControls::windowOf(const QString &studyId) const
{
    // An unknown id gives a null QPointer, so it looks the same to callers as a window that has
    // been deleted.
    return windows.value(studyId).data();
}

void StudyControls::stopStudy(const Study &study)
{
    // Grouped so that each backend gets one call with all its ids and can stop them together. Jobs
    // that have ended, or that the job model does not know, are left out.
    QHash<JobBackend *, QVector<JobId>> byBackend;
    for (const JobId &id : study.jobIds()) {
        const JobRecord *job = ui->jobModel->find(id);
        if (job && job->state != JobState::Ended)
            if (JobBackend *backend = ui->jobModel->backendOf(id))
                byBackend[backend].append(id);
    }
    // A problem with one backend is printed and the others are still asked to stop their jobs.
    for (auto each = byBackend.cbegin(); each != byBackend.cend(); ++each)
        if (const auto problem = each.key()->stopStudy(each.value()))
            printLine(*problem);
}

void StudyControls::runAgain(const Study &study, const QVector<int> &rows)
{
    // The rows count in the table of the study's window, so without that window they cannot be
    // turned into jobs.
    StudyWindow *shown = windowOf(study.id);
    JobBackend *backend = ui->backends->readyToRun(study.backend, settingsFileName);
    if (!shown || !backend)
        return;
    QVector<JobRequest> again;
    for (const int row : rows) {
        const JobRequest &request = shown->model()->recordAt(row).request;
        if (request.jobFolder.isEmpty())
            continue;
        // A folder that cannot be prepared drops only its own job from the new run.
        if (const auto error = prepareJobFolder(request, printLine)) {
            printLine(*error);
            continue;
        }
        again.append(request);
    }
    if (again.isEmpty())
        return;
    // Three jobs read "3 failed jobs run again". The two-argument arg() fills both places at once,
    // so a "%2" inside a study's name is left as it is.
    printLine(QStringLiteral("Study %1: %2 again")
                  .arg(study.name, again.size() == 1
                                       ? QStringLiteral("1 failed job runs")
                                       : QStringLiteral("%1 failed jobs run").arg(again.size())));
    // As in addInTurns(), the jobs are listed before the backend starts them.
    for (const JobRequest &request : again)
        ui->jobModel->add(request, backend);
    backend->startStudy(again);
}

void StudyControls::listStudies()
{
    // Rebuilt from the history at each opening; clearing deletes the old entries along with their
    // connections.
    studies->clear();
    const QVector<RecordedStudy> recorded = readRecordedStudies(history->path());
    for (const RecordedStudy &study : recorded) {
        QAction *entry = studies->addAction(QStringLiteral("%1 (%2 jobs, %3 ended) — %4")
                                                .arg(QFileInfo(study.folder).fileName())
                                                .arg(study.jobs)
                                                .arg(study.ended)
                                                .arg(QFileInfo(study.folder).path()));
        // Copied for the lambda, since the list that `study` refers into is gone when the entry is
        // clicked.
        const QString folder = study.folder;
        connect(entry, &QAction::triggered, this, [this, folder] { openStudy(folder); });
    }
    if (recorded.isEmpty())
        studies->addAction(QStringLiteral("No studies yet"))->setEnabled(false);
}

void StudyControls::resume(const QVector<JobRecord> &unfinished)
{
    QHash<QString, int> waiting;
    QHash<QString, JobRequest> anyJob;
    // A hash has no order of its own; this keeps the studies in the order in which their first job
    // comes.
    QStringList order;
    for (const JobRecord &record : unfinished) {
        const StudyPlace &place = record.request.study;
        if (!place.isSet())
            continue;
        // The first job met stands for its study: its folder leads to the study's folder, and its
        // request carries the limit.
        if (!anyJob.contains(place.studyId)) {
            anyJob.insert(place.studyId, record.request);
            order << place.studyId;
        }
        if (record.state == JobState::Waiting)
            ++waiting[place.studyId];
    }
    for (const QString &studyId : order) {
        const JobRequest &job = anyJob.value(studyId);
        // The study's folder is the one that holds the job's folder: /work/study-1/a gives
        // /work/study-1.
        const QString folder = paths::folderPart(job.jobFolder);
        // A study whose remaining jobs have all started gets no line here, but its window still
        // opens.
        if (waiting.value(studyId) > 0)
            printLine(
                QStringLiteral("Study %1: %2 again, %3")
                    .arg(QFileInfo(folder).fileName(),
                         waiting.value(studyId) == 1
                             ? QStringLiteral("1 waiting job starts")
                             : QStringLiteral("%1 waiting jobs start").arg(waiting.value(studyId)),
                         limitText(job.study.atOnce, true)));
        openStudy(folder);
    }
}
