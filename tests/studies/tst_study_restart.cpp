// A study outlives the program: the window runs in a child process of this test and
// starts a study of six jobs, two at a time; the child is killed with SIGKILL while
// two jobs run and four wait, and one of the two ends while no program runs. The
// window is then built again here over the same history: the study says its waiting
// jobs start again, the running job is followed, the ended one is closed from its
// files, and the study finishes with every job run exactly once, never more than two
// at a time. A second window started while the first still runs leaves the study to
// the first.

#include "history/job_history.h"
#include "history/job_store.h"
#include "job_controls/study_controls.h"
#include "studies/study_dialog.h"
#include "studies/study_window.h"
#include "support/file_access.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <sys/prctl.h>

namespace {

constexpr int jobs = 6;

// Runs once per job folder, logs that it did, and ends its report properly once it
// may go.
const QByteArray standIn = "echo $$ > xtb.pid\n"
                           "echo run >> runs.log\n"
                           "while [ ! -e release ]; do sleep 0.05; done\n"
                           "echo ' * finished run on 2026/12/15 at 12:00:00.000'\n";

QByteArray sixWaters()
{
    QByteArray frames;
    for (int frame = 1; frame <= jobs; ++frame)
        frames += "3\nwater " + QByteArray::number(frame) + "\nO 0 0 0\nH 0.76 0.59 0\n" +
                  "H -0.76 0." + QByteArray::number(50 + frame) + " 0\n";
    return frames;
}

QString jobFolder(const QString &workingFolder, int row)
{
    return workingFolder + QStringLiteral("/mol/study_1/waters_%1").arg(row + 1);
}

// The child: the window with the study started, kept running until it is killed.
int runWindowWithStudy(int argc, char **argv)
{
    QApplication application(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    MainWindowFixture f(Indicators::Still, QString::fromLocal8Bit(argv[2]));
    pickStructure(f, QDir::current().filePath(QStringLiteral("mol/waters.xyz")));
    QTest::mouseClick(f.ui.pushButton_2, Qt::LeftButton);
    f.dialogs.onModal = [](QDialog &dialog) {
        static_cast<StudyDialog &>(dialog).jobsAtOnceBox()->setValue(2);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    };
    f.jobsMenu->studies()->runOnAllAction()->trigger();
    return QApplication::exec();
}

} // namespace

class TestStudyRestart : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void aKilledProgramsStudyFinishesWithEveryJobRunOnce();
    void aSecondWindowLeavesTheFirstWindowsStudyToIt();

  private:
    // The first program, a child of this test, with the study started: two jobs run,
    // four wait, all recorded.
    void startFirstProgram(QProcess &program);
    QVector<JobRecord> recorded() const;
    // What the history holds, for a wait that gives up.
    QString recordedStates() const;
    // Lets every job that runs end; how many ran.
    int releaseRunningJobs() const;
    QString rowStates(const StudyWindow *window) const;

    std::unique_ptr<QTemporaryDir> data;
    QString here;
    QString history;
};

void TestStudyRestart::initTestCase()
{
    // The jobs' shells outlive the killed child and come to this program.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
}

void TestStudyRestart::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    closeWindow();
}

void TestStudyRestart::startFirstProgram(QProcess &program)
{
    workingDir = std::make_unique<TempWorkingDir>();
    here = workingDir->path();
    data = std::make_unique<QTemporaryDir>();
    history = data->filePath(QStringLiteral("jobs.sqlite"));
    const QString xtbFolder = here + QStringLiteral("/xtb-bin");
    QVERIFY(writeStandIn(xtbFolder, standIn));
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(xtbFolder) + "\n"));
    QVERIFY(QDir().mkpath(QStringLiteral("mol")));
    QVERIFY(writeFile(QStringLiteral("mol/waters.xyz"), sixWaters()));

    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--window-with-study"), history, here});
    QVERIFY(program.waitForStarted(10000));
    const auto countIn = [&](JobState state) {
        int count = 0;
        for (const JobRecord &job : recorded())
            count += job.state == state && (state != JobState::Running || job.process.pid > 0);
        return count;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(countIn(JobState::Running) == 2 && countIn(JobState::Waiting) == 4,
                              qPrintable(recordedStates()), 30000);
    for (int row = 0; row < 2; ++row)
        QTRY_VERIFY_WITH_TIMEOUT(holdsALine(jobFolder(here, row) + QStringLiteral("/xtb.pid")),
                                 10000);
    // What the first program printed, once its pipe has brought it here.
    QByteArray printed;
    QTRY_VERIFY_WITH_TIMEOUT(
        (printed += program.readAllStandardOutput()).contains("Study study_1: 6 jobs in "), 10000);
}

QVector<JobRecord> TestStudyRestart::recorded() const
{
    const std::unique_ptr<JobStore> store = JobStore::open(history).store;
    return store ? store->unfinished() : QVector<JobRecord>();
}

QString TestStudyRestart::recordedStates() const
{
    QStringList states;
    for (const JobRecord &job : recorded())
        states << job.request.jobName + QLatin1Char(' ') + jobStateName(job.state) +
                      QStringLiteral(" pid ") + QString::number(job.process.pid);
    return states.join(QStringLiteral(", "));
}

int TestStudyRestart::releaseRunningJobs() const
{
    int running = 0;
    for (int row = 0; row < jobs; ++row) {
        const pid_t pid = readPid(jobFolder(here, row) + QStringLiteral("/xtb.pid"));
        if (pid > 0 && !hasEnded(pid)) {
            ++running;
            writeFile(jobFolder(here, row) + QStringLiteral("/release"), "");
        }
    }
    return running;
}

QString TestStudyRestart::rowStates(const StudyWindow *window) const
{
    QStringList states;
    for (int row = 0; row < jobs; ++row) {
        const JobRecord &job = window->model()->recordAt(row);
        const pid_t pid = readPid(jobFolder(here, row) + QStringLiteral("/xtb.pid"));
        states << QStringLiteral("row %1 %2 %3, pid %4 %5")
                      .arg(row)
                      .arg(jobStateName(job.state),
                           job.outcome ? outcomeName(job.outcome->kind) : QStringLiteral("-"))
                      .arg(pid)
                      .arg(pid > 0 && !hasEnded(pid) ? QStringLiteral("alive")
                                                     : QStringLiteral("gone"));
    }
    return states.join(QStringLiteral("; "));
}

void TestStudyRestart::aKilledProgramsStudyFinishesWithEveryJobRunOnce()
{
    QProcess program;
    startFirstProgram(program);
    if (QTest::currentTestFailed())
        return;
    program.kill();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);

    // While no program runs, the first job ends.
    const pid_t first = readPid(jobFolder(here, 0) + QStringLiteral("/xtb.pid"));
    QVERIFY(writeFile(jobFolder(here, 0) + QStringLiteral("/release"), ""));
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(first), 10000);

    // The program again, over the same history.
    output = std::make_unique<StdoutCapture>();
    f = std::make_unique<MainWindowFixture>(Indicators::Still, history);
    StudyWindow *window = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((window = f->jobsMenu->studies()->findChild<StudyWindow *>()) ||
                                 (window = f->window.findChild<StudyWindow *>()),
                             20000);
    QTRY_VERIFY2_WITH_TIMEOUT(
        lines(output->text())
            .contains(QStringLiteral("Study study_1: 4 waiting jobs start again, at most 2 jobs "
                                     "at once")),
        qPrintable(lines(output->text()).join(QLatin1Char('\n'))), 10000);

    // Released as they come, never more than two running at once.
    int mostAtOnce = 0;
    QTRY_VERIFY2_WITH_TIMEOUT((mostAtOnce = std::max(mostAtOnce, releaseRunningJobs()),
                               window->model()->unfinishedCount() == 0),
                              qPrintable(rowStates(window)), 60000);
    QVERIFY2(mostAtOnce <= 2, qPrintable(QString::number(mostAtOnce)));
    for (int row = 0; row < jobs; ++row) {
        QCOMPARE(readFile(jobFolder(here, row) + QStringLiteral("/runs.log")), QByteArray("run\n"));
        const JobRecord &job = window->model()->recordAt(row);
        QVERIFY2(job.outcome && job.outcome->kind == JobOutcome::Completed,
                 qPrintable(QStringLiteral("row %1: %2").arg(row).arg(job.summary)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(recorded().isEmpty(), 10000);
}

// A second window, started while the first one runs its study, leaves the study to the
// first: it follows none of its jobs and starts none of those that wait, and every job
// runs once, never more than two at a time.
void TestStudyRestart::aSecondWindowLeavesTheFirstWindowsStudyToIt()
{
    QProcess program;
    startFirstProgram(program);
    if (QTest::currentTestFailed())
        return;

    output = std::make_unique<StdoutCapture>();
    f = std::make_unique<MainWindowFixture>(Indicators::Still, history);
    // The history's thread answers in order: once an import of an empty folder has come
    // back, what the start found unfinished has been dealt with.
    QTemporaryDir nothing;
    QSignalSpy imported(f->jobsMenu->history(), &JobHistory::imported);
    f->jobsMenu->history()->importFolders(nothing.path());
    QTRY_COMPARE_WITH_TIMEOUT(imported.count(), 1, 20000);
    QVERIFY(f->jobsMenu->history()->isOn());
    QCOMPARE(f->ui.listWidget_2->count(), 0);
    QVERIFY(!f->jobsMenu->studies()->findChild<StudyWindow *>());
    QCOMPARE(lines(output->text()).filter(QStringLiteral("start again")), QStringList());

    int mostAtOnce = 0;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (mostAtOnce = std::max(mostAtOnce, releaseRunningJobs()), recorded().isEmpty()),
        qPrintable(recordedStates()), 60000);
    QVERIFY2(mostAtOnce <= 2, qPrintable(QString::number(mostAtOnce)));
    for (int row = 0; row < jobs; ++row)
        QCOMPARE(readFile(jobFolder(here, row) + QStringLiteral("/runs.log")), QByteArray("run\n"));
    QCOMPARE(f->ui.listWidget_2->count(), 0);
    program.kill();
    QVERIFY(program.waitForFinished(10000));
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--window-with-study") == 0)
        return runWindowWithStudy(argc, argv);
    QApplication application(argc, argv);
    TestStudyRestart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_study_restart.moc"
