// "STOP JOB" in the window: the job's whole process tree ends, the row leaves at once,
// and the watcher's own report comes afterwards.
//
// The test program makes itself a subreaper, so processes orphaned when a job's shell
// ends become its children rather than init's: no process a test started escapes the
// clean-up.

#include "common/pidfd.h"
#include "jobs/job_model.h"
#include "support/file_access.h"
#include "support/job_finished_lines.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

// Writes its id, then runs until the file "release" appears in its folder; SIGTERM
// ends it as it ends any program that does not catch it.
const QByteArray holder = "echo $$ >> xtb.pids\n"
                          "while [ ! -e release ]; do sleep 0.05; done\n";

// The same, but on SIGTERM it winds down for a moment before it leaves, as xtb does;
// its shell, waiting for it, is thus still there when its own SIGTERM comes.
const QByteArray windingDown = "echo $$ >> xtb.pids\n"
                               "trap 'sleep 0.3; exit 0' TERM\n"
                               "while [ ! -e release ]; do sleep 0.05; done\n";

// The signals pending for the whole process, from a "ShdPnd:" line of
// /proc/<pid>/status among the lines given.
quint64 sharedPending(const QByteArray &statusLines)
{
    for (const QByteArray &line : statusLines.split('\n'))
        if (line.startsWith("ShdPnd:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

constexpr quint64 bit(int signal)
{
    return quint64(1) << (signal - 1);
}

} // namespace

class TestStopButton : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void descendantsHaveTermBeforeTheShell();
    void treeThatIgnoresTermIsKilledAfterTheGraceTime();
    void stopWithoutARunningJobOfThatRowDoesNothing_data();
    void stopWithoutARunningJobOfThatRowDoesNothing();
    void stopAfterTheShellEndedLeavesTheRowToTheWatcher();
    void twoRowsOfOneNameStopTheSelectedJob_data();
    void twoRowsOfOneNameStopTheSelectedJob();
    void watcherReportAfterAStopRemovesNothingElse();
    void neighbourRowBecomesCurrent();
    void stopIsCompleteWhenTheShellEndsWithItsChild();
    void stopWithoutPidFds();
    void twoJobsOfOneNameAreTwoJobs();

  private:
    QString jobFolder(const QString &name) const
    {
        return workingDir->path() + QStringLiteral("/mol/") + name;
    }
    void useStandIn(const QByteArray &body);
    // The report is named after the job, as "Load settings" names it, so that following
    // a clicked row finds the file.
    void launch(const QString &name, const QString &finalCommand = QString());
    void stop() { QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton); }
    QStringList printed() { return lines(output->text()); }
    void collectOrphans();
    int countPrinted(const QString &line) { return printed().count(line); }

    std::unique_ptr<StderrCapture> errors; // what the shells say about their children
    QString xtbFolder;
    int standIns = 0;
};

void TestStopButton::initTestCase()
{
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
}

void TestStopButton::init()
{
    openWindow();
    errors = std::make_unique<StderrCapture>();
    QVERIFY(selectWaterIn(*f, workingDir->path()));
}

void TestStopButton::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    errors.reset();
    closeWindow();
}

// Collects the ended processes that came to this program when their parents ended,
// leaving the jobs' shells to their watchers.
void TestStopButton::collectOrphans()
{
    const QList<pid_t> shells = f->ui.process_ids.values();
    for (const pid_t pid : zombieChildren())
        if (!shells.contains(pid))
            ::waitpid(pid, nullptr, WNOHANG);
}

void TestStopButton::useStandIn(const QByteArray &body)
{
    xtbFolder = workingDir->path() + QStringLiteral("/xtb-%1").arg(++standIns);
    QVERIFY(writeStandIn(xtbFolder, body));
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(xtbFolder) + "\n"));
}

void TestStopButton::launch(const QString &name, const QString &finalCommand)
{
    f->ui.lineEdit->setText(name);
    f->ui.lineEdit_2->setText(finalCommand.isEmpty() ? QStringLiteral("> %1.out").arg(name)
                                                     : finalCommand);
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
}

// The stand-in runs in the background of the job's shell and stops itself, so a SIGTERM
// sent to it stays pending. The shell catches its own SIGTERM and records what is
// pending for the stand-in at that moment, then lets it go on. Below the stand-in a
// child catches SIGTERM as well, and a grandchild takes the default.
void TestStopButton::descendantsHaveTermBeforeTheShell()
{
    useStandIn("sh -c 'trap \"echo TERM > child-term.txt; exit 0\" TERM;"
               " echo $$ > child.pid; sleep 100 & wait' &\n"
               "while [ ! -e child.pid ]; do sleep 0.01; done\n"
               "kill -STOP $$\n"
               "wait\n");
    const QString command =
        QStringLiteral("> order.out & echo $! > xtb.pid; "
                       "trap 'grep Pnd /proc/$(cat xtb.pid)/status > pending.txt; "
                       "kill -CONT $(cat xtb.pid); wait $(cat xtb.pid); echo $? > xtb-status.txt' "
                       "TERM; wait");
    launch(QStringLiteral("order"), command);
    const QString folder = jobFolder(QStringLiteral("order"));
    QTRY_VERIFY_WITH_TIMEOUT(holdsALine(folder + QStringLiteral("/child.pid")) &&
                                 holdsALine(folder + QStringLiteral("/xtb.pid")),
                             10000);
    const pid_t standIn = readPid(folder + QStringLiteral("/xtb.pid"));
    const pid_t child = readPid(folder + QStringLiteral("/child.pid"));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(standIn), 'T', 10000);
    QTRY_COMPARE_WITH_TIMEOUT(childrenOf(child).size(), 1, 10000); // its sleep
    const pid_t shell = f->ui.process_ids.value(QStringLiteral("order"));
    QCOMPARE(processInfo(standIn)->parent, shell);

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    stop();

    // The stop returns once the whole tree has ended, the row gone with it.
    QVERIFY(hasEnded(shell));
    QVERIFY(hasEnded(standIn));
    QVERIFY(hasEnded(child));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QCOMPARE(countPrinted(received(QStringLiteral("order"))), 1);

    const QByteArray pending = readFile(folder + QStringLiteral("/pending.txt"));
    QVERIFY2(sharedPending(pending) & bit(SIGTERM), pending.constData());
    QCOMPARE(readFile(folder + QStringLiteral("/xtb-status.txt")), QByteArray("143\n"));
    QCOMPARE(readFile(folder + QStringLiteral("/child-term.txt")), QByteArray("TERM\n"));

    QTRY_COMPARE_WITH_TIMEOUT(countPrinted(received(QStringLiteral("order"))), 2, 10000);
    const QStringList all = printed();
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.first(), xtbFolder + QStringLiteral("/xtb ") + command);
    QCOMPARE(all.count(emitted(QStringLiteral("order"))), 1);
    QCOMPARE(all.last(), received(QStringLiteral("order")));
}

// The shell, the stand-in and the stand-in's child all outlive SIGTERM: after the grace
// time each gets SIGKILL, and the row leaves.
void TestStopButton::treeThatIgnoresTermIsKilledAfterTheGraceTime()
{
    useStandIn("trap 'echo TERM >> xtb-term.txt' TERM\n"
               "sh -c \"trap '' TERM; echo \\$\\$ > child.pid; exec sleep 1000\" &\n"
               "echo $$ > xtb.pid\n"
               "while :; do sleep 0.05; done\n");
    const QString command =
        QStringLiteral("> stubborn.out & trap 'echo TERM >> shell-term.txt' TERM; "
                       "while kill -0 $! 2>/dev/null; do wait $!; done");
    launch(QStringLiteral("stubborn"), command);
    const QString folder = jobFolder(QStringLiteral("stubborn"));
    QTRY_VERIFY_WITH_TIMEOUT(holdsALine(folder + QStringLiteral("/child.pid")) &&
                                 holdsALine(folder + QStringLiteral("/xtb.pid")),
                             10000);
    const pid_t shell = f->ui.process_ids.value(QStringLiteral("stubborn"));
    const pid_t standIn = readPid(folder + QStringLiteral("/xtb.pid"));
    const pid_t child = readPid(folder + QStringLiteral("/child.pid"));
    QTRY_VERIFY_WITH_TIMEOUT(commandLineOf(child).startsWith("sleep"), 10000);

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    stop();

    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QCOMPARE(countPrinted(received(QStringLiteral("stubborn"))), 1);
    // Each was asked first; as none of them gives in, only SIGKILL can have ended them.
    QCOMPARE(readFile(folder + QStringLiteral("/shell-term.txt")), QByteArray("TERM\n"));
    QCOMPARE(readFile(folder + QStringLiteral("/xtb-term.txt")), QByteArray("TERM\n"));
    for (const pid_t pid : {shell, standIn, child})
        QTRY_VERIFY2_WITH_TIMEOUT(hasEnded(pid), qPrintable(QString::number(pid)), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(countPrinted(received(QStringLiteral("stubborn"))), 2, 10000);
    QCOMPARE(countPrinted(emitted(QStringLiteral("stubborn"))), 1);
    QCOMPARE(printed().last(), received(QStringLiteral("stubborn")));
}

void TestStopButton::stopWithoutARunningJobOfThatRowDoesNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("empty list") << "empty";
    QTest::newRow("job listed, no row current") << "no current row";
    QTest::newRow("row of a name never launched") << "never launched";
}

void TestStopButton::stopWithoutARunningJobOfThatRowDoesNothing()
{
    QFETCH(QString, situation);
    useStandIn(holder);
    if (situation != QLatin1String("empty")) {
        launch(QStringLiteral("running"));
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(jobFolder(QStringLiteral("running")) + QStringLiteral("/xtb.pids")),
            10000);
    }
    if (situation == QLatin1String("never launched")) {
        f->ui.listWidget_2->addItem(QStringLiteral("ghost"));
        clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(1));
        QCOMPARE(f->ui.listWidget_2->currentRow(), 1);
    } else {
        QCOMPARE(f->ui.listWidget_2->currentItem(), nullptr);
    }
    const QStringList rowsBefore = rows(f->ui.listWidget_2);
    const QByteArray printedBefore = output->text();

    stop();
    QCOMPARE(output->text(), printedBefore);
    QCOMPARE(rows(f->ui.listWidget_2), rowsBefore);
    if (situation == QLatin1String("empty"))
        return;
    const pid_t shell = f->ui.process_ids.value(QStringLiteral("running"));
    QVERIFY(!hasEnded(shell));
    QVERIFY(!f->ui.process_ids.contains(QStringLiteral("ghost")));

    QVERIFY(writeFile(jobFolder(QStringLiteral("running")) + QStringLiteral("/release"), ""));
    QTRY_VERIFY_WITH_TIMEOUT(!rows(f->ui.listWidget_2).contains(QStringLiteral("running")), 10000);
}

// The shell has ended and been collected, but its report still waits in the queue:
// the stop finds nothing to do and prints nothing; the report takes the row.
void TestStopButton::stopAfterTheShellEndedLeavesTheRowToTheWatcher()
{
    useStandIn("exit 0\n");
    launch(QStringLiteral("quick"));
    const pid_t shell = f->ui.process_ids.value(QStringLiteral("quick"));
    for (int waited = 0; waited < 10000 && processInfo(shell); waited += 10)
        QTest::qSleep(10); // no event is handled meanwhile
    QVERIFY(!processInfo(shell));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"quick"});

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    stop();
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"quick"});
    QCOMPARE(countPrinted(received(QStringLiteral("quick"))), 0);

    QTRY_COMPARE_WITH_TIMEOUT(rows(f->ui.listWidget_2), QStringList(), 10000);
    QCOMPARE(printed(),
             (QStringList{xtbFolder + QStringLiteral("/xtb > quick.out"),
                          emitted(QStringLiteral("quick")), received(QStringLiteral("quick"))}));
}

void TestStopButton::twoRowsOfOneNameStopTheSelectedJob_data()
{
    QTest::addColumn<int>("clickedRow");
    QTest::newRow("first row current") << 0;
    QTest::newRow("second row current") << 1;
}

// Each row keeps its own job: the stop ends the job of the current row and no other.
// The rows themselves leave by name: the stop takes the first row of the name, and
// the stopped job's watcher the other one while the other job still runs.
void TestStopButton::twoRowsOfOneNameStopTheSelectedJob()
{
    QFETCH(int, clickedRow);
    useStandIn(windingDown);
    const QString name = QStringLiteral("twice");
    const QString folder = jobFolder(name);
    launch(name);
    const pid_t first = f->ui.process_ids.value(name);
    f->dialogs.nextAnswers << true;
    launch(name);
    const pid_t second = f->ui.process_ids.value(name);
    QVERIFY(first != second);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(folder + QStringLiteral("/xtb.pids")).count('\n'), 2, 10000);
    QCOMPARE(rows(f->ui.listWidget_2), (QStringList{name, name}));
    QListWidgetItem *secondRow = f->ui.listWidget_2->item(1);
    const pid_t stopped = clickedRow == 0 ? first : second;
    const pid_t other = clickedRow == 0 ? second : first;

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(clickedRow));
    stop();
    QVERIFY(hasEnded(stopped));
    QVERIFY(!hasEnded(other));
    QCOMPARE(f->ui.listWidget_2->count(), 1);
    QCOMPARE(f->ui.listWidget_2->item(0), secondRow);
    QCOMPARE(countPrinted(received(name)), 1);

    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 10000);
    QCOMPARE(countPrinted(received(name)), 2);
    QCOMPARE(countPrinted(emitted(name)), 1);
    QVERIFY(!hasEnded(other));
    QCOMPARE(f->ui.process_ids.value(name), second);

    // The other job ends on its own; its report finds no row left.
    QVERIFY(writeFile(folder + QStringLiteral("/release"), ""));
    QTRY_COMPARE_WITH_TIMEOUT(countPrinted(received(name)), 3, 10000);
    QCOMPARE(countPrinted(emitted(name)), 2);
    QCOMPARE(printed().size(), 2 + 2 + 3);
    QCOMPARE(f->ui.listWidget_2->count(), 0);
}

void TestStopButton::watcherReportAfterAStopRemovesNothingElse()
{
    useStandIn(windingDown);
    launch(QStringLiteral("a"));
    launch(QStringLiteral("b"));
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(jobFolder(QStringLiteral("a")) + QStringLiteral("/xtb.pids")) &&
            QFileInfo::exists(jobFolder(QStringLiteral("b")) + QStringLiteral("/xtb.pids")),
        10000);
    const pid_t a = f->ui.process_ids.value(QStringLiteral("a"));

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    stop();
    QVERIFY(hasEnded(a));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"b"});
    QCOMPARE(countPrinted(received(QStringLiteral("a"))), 1);

    QTRY_COMPARE_WITH_TIMEOUT(countPrinted(received(QStringLiteral("a"))), 2, 10000);
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"b"});
    QCOMPARE(printed().last(), received(QStringLiteral("a")));
    QCOMPARE(countPrinted(emitted(QStringLiteral("a"))), 1);
    // The entry of a job that has left the list stays.
    QCOMPARE(f->ui.process_ids.value(QStringLiteral("a")), a);

    QVERIFY(writeFile(jobFolder(QStringLiteral("b")) + QStringLiteral("/release"), ""));
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 10000);
}

// When the current row leaves, the list makes the row below it current, the row above
// when there is none below, and no row when the list has become empty; each further
// stop acts on the row made current.
void TestStopButton::neighbourRowBecomesCurrent()
{
    useStandIn(windingDown);
    const QStringList names{"a", "b", "c", "d"};
    for (const QString &name : names)
        launch(name);
    for (const QString &name : names)
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(jobFolder(name) + QStringLiteral("/xtb.pids")),
                                 10000);
    const QMap<QString, pid_t> shells = f->ui.process_ids;
    const auto current = [this] {
        const QListWidgetItem *item = f->ui.listWidget_2->currentItem();
        return item ? item->text() : QStringLiteral("<none>");
    };

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(1));
    stop();
    QVERIFY(hasEnded(shells.value(QStringLiteral("b"))));
    QCOMPARE(rows(f->ui.listWidget_2), (QStringList{"a", "c", "d"}));
    QCOMPARE(current(), QStringLiteral("c"));

    stop();
    QVERIFY(hasEnded(shells.value(QStringLiteral("c"))));
    QCOMPARE(rows(f->ui.listWidget_2), (QStringList{"a", "d"}));
    QCOMPARE(current(), QStringLiteral("d"));

    stop();
    QVERIFY(hasEnded(shells.value(QStringLiteral("d"))));
    QVERIFY(!hasEnded(shells.value(QStringLiteral("a"))));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"a"});
    QCOMPARE(current(), QStringLiteral("a"));

    stop();
    QVERIFY(hasEnded(shells.value(QStringLiteral("a"))));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QCOMPARE(current(), QStringLiteral("<none>"));

    const QByteArray printedBefore = output->text();
    stop();
    QCOMPARE(output->text(), printedBefore);

    for (const QString &name : names)
        QTRY_COMPARE_WITH_TIMEOUT(countPrinted(received(name)), 2, 10000);
    QCOMPARE(printed().size(), 4 + 4 * 3);
}

// Most jobs look like this one: the shell waits for xtb and ends as soon as xtb ends.
// The SIGTERM to xtb then may make the shell end, and its watcher collect it, before
// the shell's own SIGTERM goes out. The stop has done its work all the same: the row
// leaves at once and the stop prints its line. The two meet only now and then; the
// stand-in's 80 children (each waiting to open a FIFO nobody writes), signalled after
// it, make that likely, and the stop is repeated.
void TestStopButton::stopIsCompleteWhenTheShellEndsWithItsChild()
{
    useStandIn("mkfifo never-written\n"
               "i=0; while [ $i -lt 80 ]; do (: < never-written) & i=$((i + 1)); done\n"
               "echo $$ >> xtb.pids\n"
               "wait\n");
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        const QString name = QStringLiteral("round_%1").arg(round);
        launch(name);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(jobFolder(name) + QStringLiteral("/xtb.pids")),
                                 10000);
        const pid_t shell = f->ui.process_ids.value(name);
        QCOMPARE(rows(f->ui.listWidget_2), QStringList{name});
        clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
        stop();
        QVERIFY(hasEnded(shell));
        QCOMPARE(rows(f->ui.listWidget_2), QStringList());
        QCOMPARE(countPrinted(received(name)), 1);
        collectOrphans();
    }
    QTRY_COMPARE_WITH_TIMEOUT(printed().size(), rounds * 4, 10000);
}

// A kernel or sandbox without pidfds: the shell is signalled by its id while it is
// our unreaped child, the processes below it after a check of their start times. The
// stop is as complete as with pidfds, and prints the same.
void TestStopButton::stopWithoutPidFds()
{
    const PidFdsUnavailable withoutPidFds(ENOSYS);
    useStandIn("echo $$ >> xtb.pids\n"
               "sleep 100 & echo $! > child.pid\n"
               "wait\n");
    const QString name = QStringLiteral("no_pidfds");
    launch(name);
    const QString folder = jobFolder(name);
    QTRY_VERIFY_WITH_TIMEOUT(holdsALine(folder + QStringLiteral("/child.pid")), 10000);
    const pid_t shell = f->ui.process_ids.value(name);
    const pid_t standIn = readPid(folder + QStringLiteral("/xtb.pids"));
    const pid_t child = readPid(folder + QStringLiteral("/child.pid"));

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    stop();
    QVERIFY(hasEnded(shell));
    QVERIFY(hasEnded(standIn));
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(child), 10000);
    QCOMPARE(f->ui.listWidget_2->count(), 0);
    // The watcher's line may come during the stop's wait or after it.
    QTRY_COMPARE_WITH_TIMEOUT(countPrinted(received(name)), 2, 10000);
    QCOMPARE(countPrinted(emitted(name)), 1);
    QCOMPARE(printed().size(), 4);
    QCOMPARE(printed().last(), received(name));
    const JobRecord *job = f->ui.jobModel->find(f->ui.jobModel->ids().last());
    QTRY_VERIFY_WITH_TIMEOUT(job->outcome.has_value(), 10000);
    QCOMPARE(job->outcome->kind, JobOutcome::StoppedByUser);
}

// One name launched from two structures in two folders: two jobs, each with its own
// folder, report and process tree. Stopping one leaves the other running, followed in
// the pane, until it ends on its own; each job's end is its own. The rows leave by
// name, the first row of the name each time.
void TestStopButton::twoJobsOfOneNameAreTwoJobs()
{
    useStandIn("echo \"report of $(pwd)\"\n"
               "echo $$ >> xtb.pids\n"
               "while [ ! -e release ]; do sleep 0.05; done\n"
               "echo ' * finished run on 2026/12/14 at 12:00:00.000'\n");
    const QString name = QStringLiteral("twin");
    launch(name);
    QVERIFY(selectWaterIn(*f, workingDir->path() + QStringLiteral("/other")));
    launch(name);
    const QString firstFolder = jobFolder(name);
    const QString secondFolder = workingDir->path() + QStringLiteral("/other/mol/") + name;
    QTRY_VERIFY_WITH_TIMEOUT(holdsALine(firstFolder + QStringLiteral("/xtb.pids")) &&
                                 holdsALine(secondFolder + QStringLiteral("/xtb.pids")),
                             10000);
    QCOMPARE(rows(f->ui.listWidget_2), (QStringList{name, name}));
    QVERIFY(f->dialogs.questions.isEmpty());
    const pid_t first = readPid(firstFolder + QStringLiteral("/xtb.pids"));
    const pid_t second = readPid(secondFolder + QStringLiteral("/xtb.pids"));
    const QVector<JobId> ids = f->ui.jobModel->ids();
    QCOMPARE(ids.size(), 2);

    // Each row follows its own job's report.
    const auto paneShows = [this](const QString &folder) {
        return f->ui.textEdit_3->toPlainText() == QStringLiteral("report of ") + folder + '\n';
    };
    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    QTRY_VERIFY_WITH_TIMEOUT(paneShows(firstFolder), 5000);
    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(1));
    QTRY_VERIFY_WITH_TIMEOUT(paneShows(secondFolder), 5000);

    // The first row's job is stopped; the second job runs on.
    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    stop();
    QVERIFY(hasEnded(first));
    QVERIFY(!hasEnded(second));
    QTRY_VERIFY_WITH_TIMEOUT(f->ui.jobModel->find(ids[0])->outcome.has_value(), 10000);
    QCOMPARE(f->ui.jobModel->find(ids[0])->outcome->kind, JobOutcome::StoppedByUser);
    QCOMPARE(f->ui.jobModel->find(ids[1])->state, JobState::Running);

    // The second job ends by itself, with an outcome of its own.
    QVERIFY(writeFile(secondFolder + QStringLiteral("/release"), ""));
    QTRY_VERIFY_WITH_TIMEOUT(!f->ui.jobModel->find(ids[1])->summary.isEmpty(), 10000);
    QCOMPARE(f->ui.jobModel->find(ids[1])->outcome->kind, JobOutcome::Completed);
    QTRY_COMPARE_WITH_TIMEOUT(countPrinted(emitted(name)), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(countPrinted(received(name)), 3, 10000);
    QCOMPARE(f->ui.listWidget_2->count(), 0);
}

QTEST_MAIN(TestStopButton)
#include "tst_stop_button.moc"
