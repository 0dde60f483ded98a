// A restart after the program was killed: the window runs in a child process of this
// test and starts three jobs; the child is killed with SIGKILL; one job ends while no
// program runs; then the window is built again here, over the same history. The two
// jobs still running are listed again, followed and stopped or left to end, and every
// end is recorded; the job that ended meanwhile is closed from its files.

#include "history/job_history.h"
#include "history/job_store.h"
#include "support/file_access.h"
#include "support/job_finished_lines.h"
#include "support/leftover_processes.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

namespace {

const QStringList jobNames{"first", "second", "third"};

// Prints its report line by line, as xtb does with an unbuffered report, and ends it
// properly once it may go.
const QByteArray standIn = "echo \"report of $(basename \"$(pwd)\")\"\n"
                           "echo $$ > xtb.pid\n"
                           "while [ ! -e release ]; do sleep 0.05; done\n"
                           "echo ' * finished run on 2026/12/14 at 12:00:00.000'\n";

// The child: the window with three jobs started, kept running until it is killed.
int runWindowWithJobs(int argc, char **argv)
{
    QApplication application(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    new JobsMenu(&window, &ui, QString::fromLocal8Bit(argv[2]));
    ui.listWidget->addItem(QDir::current().filePath(QStringLiteral("mol/water.xyz")));
    ui.on_listWidgetItemClicked(ui.listWidget->item(0));
    for (const QString &name : jobNames) {
        ui.lineEdit->setText(name);
        ui.lineEdit_2->setText(QStringLiteral("> %1.out").arg(name));
        ui.run_xtb_calculation();
    }
    std::printf("started\n");
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

class TestReattach : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void jobsOfAKilledProgramAreFollowedAgain();

  private:
    QString folderOf(const QString &name) const
    {
        return workingDir->path() + QStringLiteral("/mol/") + name;
    }
};

void TestReattach::initTestCase()
{
    // The jobs' shells outlive the killed child and come to this program.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
}

void TestReattach::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    closeWindow();
}

void TestReattach::jobsOfAKilledProgramAreFollowedAgain()
{
    workingDir = std::make_unique<TempWorkingDir>();
    QTemporaryDir data;
    const QString history = data.filePath(QStringLiteral("jobs.sqlite"));
    const QString xtbFolder = workingDir->path() + QStringLiteral("/xtb-bin");
    QVERIFY(writeStandIn(xtbFolder, standIn));
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(xtbFolder) + "\n"));
    QVERIFY(QDir().mkpath(QStringLiteral("mol")));
    QVERIFY(QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/water.xyz"),
                        QStringLiteral("mol/water.xyz")));

    // The first program: three jobs, recorded as running, then SIGKILL.
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--window-with-jobs"), history, workingDir->path()});
    QVERIFY(program.waitForStarted(10000));
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += program.readAllStandardOutput()).contains("started\n") ||
                                 program.state() == QProcess::NotRunning,
                             30000);
    QVERIFY2(said.contains("started\n"), said.constData());
    QMap<QString, pid_t> shells;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const std::unique_ptr<JobStore> store = JobStore::open(history).store;
            shells.clear();
            for (const JobRecord &job : store->unfinished())
                if (job.state == JobState::Running && job.process.pid > 0)
                    shells.insert(job.request.jobName, pid_t(job.process.pid));
            return shells.size() == 3;
        }(),
        20000);
    for (const QString &name : jobNames)
        QTRY_VERIFY_WITH_TIMEOUT(holdsALine(folderOf(name) + QStringLiteral("/xtb.pid")), 10000);
    program.kill();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    for (const pid_t shell : shells)
        QVERIFY(!hasEnded(shell));

    // While no program runs, the third job ends.
    QVERIFY(writeFile(folderOf(QStringLiteral("third")) + QStringLiteral("/release"), ""));
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(shells.value(QStringLiteral("third"))), 10000);

    // The program again, over the same history.
    output = std::make_unique<StdoutCapture>();
    f = std::make_unique<MainWindowFixture>(Indicators::Still, history);
    QTRY_COMPARE_WITH_TIMEOUT(rows(f->ui.listWidget_2), (QStringList{"first", "second"}), 10000);
    const auto idOf = [this](const QString &name) {
        for (const JobId &id : f->ui.jobModel->ids())
            if (f->ui.jobModel->find(id)->request.jobName == name)
                return id;
        return JobId();
    };
    const auto recorded = [&](const QString &name) {
        return JobStore::open(history).store->find(idOf(name));
    };
    // The third was closed from its files: its report reached its end.
    QTRY_VERIFY_WITH_TIMEOUT(recorded(QStringLiteral("third")) &&
                                 recorded(QStringLiteral("third"))->state == JobState::Ended &&
                                 !recorded(QStringLiteral("third"))->summary.isEmpty(),
                             10000);
    QCOMPARE(recorded(QStringLiteral("third"))->outcome->kind, JobOutcome::Completed);

    // The first is followed in the pane.
    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.textEdit_3->toPlainText(), QStringLiteral("report of first\n"),
                              5000);

    // The second is stopped: it is no child of this program, and ends all the same.
    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(1));
    QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
    QVERIFY(hasEnded(shells.value(QStringLiteral("second"))));
    QVERIFY(hasEnded(readPid(folderOf(QStringLiteral("second")) + QStringLiteral("/xtb.pid"))));
    QTRY_VERIFY_WITH_TIMEOUT(recorded(QStringLiteral("second")) &&
                                 !recorded(QStringLiteral("second"))->summary.isEmpty(),
                             10000);
    QCOMPARE(recorded(QStringLiteral("second"))->outcome->kind, JobOutcome::StoppedByUser);

    // The first ends by itself; its exit status is not known here, its report tells.
    QVERIFY(!hasEnded(shells.value(QStringLiteral("first"))));
    QVERIFY(writeFile(folderOf(QStringLiteral("first")) + QStringLiteral("/release"), ""));
    QTRY_VERIFY_WITH_TIMEOUT(recorded(QStringLiteral("first")) &&
                                 !recorded(QStringLiteral("first"))->summary.isEmpty(),
                             10000);
    QCOMPARE(recorded(QStringLiteral("first"))->outcome->kind, JobOutcome::Completed);
    QCOMPARE(recorded(QStringLiteral("first"))->outcome->exitStatus, -1);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 10000);
    const QStringList printed = lines(output->text());
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        QCOMPARE(printed.count(emitted(name)), 1);
        QVERIFY(printed.count(received(name)) >= 1);
    }
    QCOMPARE(printed.count(emitted(QStringLiteral("third"))), 0);
    QVERIFY(JobStore::open(history).store->unfinished().isEmpty());
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--window-with-jobs") == 0)
        return runWindowWithJobs(argc, argv);
    QApplication application(argc, argv);
    TestReattach test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reattach.moc"
