// Progress windows through the main window, with stand-in xtb programs that write
// real xtb reports at the pace a test sets: opened by a double click on a running
// job or from "Jobs > Ended jobs", one per job, live while the job runs and complete
// after its end; export of data and plot; and jobs of earlier runs opened from what
// the job history stores, their folders intact, gone or garbage.

#include "jobs/job_model.h"
#include "progress/progress_test_support.h"
#include "progress/progress_window.h"
#include "progress/progress_windows.h"
#include "results/report_reader.h"
#include "results/results_csv.h"
#include "support/file_access.h"
#include "support/holds_throughout.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/pipe_in_place.h"
#include "support/planted_link.h"
#include "support/stand_in_xtb.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"
#include "support/xtb_runs.h"

#include <QImage>
#include <QMenu>
#include <QtTest>

using namespace progresstest;

namespace {

ReportValues readWhole(const QByteArray &report)
{
    ReportReader reader;
    reader.feed(report);
    return reader.values();
}

// A stand-in that writes the report up to `cut`, waits for the file "go" in the job
// folder, then writes the rest and ends.
QByteArray growingReport(const QString &report, qint64 cut)
{
    const QByteArray path = QFile::encodeName(report);
    return "head -c " + QByteArray::number(cut) + " '" + path +
           "'\n"
           "while [ ! -e go ]; do sleep 0.02; done\n"
           "tail -c +" +
           QByteArray::number(cut + 1) + " '" + path + "'\n";
}

} // namespace

class TestProgressWindow : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void liveWhileRunningThenCompleteAfterTheEnd();
    void oneWindowPerJob();
    void exportWritesAllValuesAndThePlot();
    void storedJobsOpenFromTheirFolders_data();
    void storedJobsOpenFromTheirFolders();
    void storedRunningJobIsFollowedLive();
    void reportThatIsANamedPipeIsRefusedAtOnce_data();
    void reportThatIsANamedPipeIsRefusedAtOnce();

  private:
    QString jobFolder(const QString &name) const
    {
        return workingDir->path() + QStringLiteral("/mol/") + name;
    }
    // The stand-in xtb, and a copy of the run's report it writes from.
    void useStandIn(const QByteArray &body);
    QString copyOfReport(const QString &run);
    void launch(const QString &name);
    QListWidgetItem *rowOf(const QString &name) const;
    JobRecord storedRecord(const QString &name) const;

    int standIns = 0;
};

void TestProgressWindow::init()
{
    openWindow();
    QVERIFY(selectWaterIn(*f, workingDir->path()));
}

void TestProgressWindow::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    closeWindow();
}

void TestProgressWindow::useStandIn(const QByteArray &body)
{
    const QString folder = workingDir->path() + QStringLiteral("/xtb-%1").arg(++standIns);
    QVERIFY(writeStandIn(folder, body));
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(folder) + "\n"));
}

QString TestProgressWindow::copyOfReport(const QString &run)
{
    QString copy = workingDir->path() + QStringLiteral("/%1.out").arg(run);
    if (!QFileInfo::exists(copy))
        writeFile(copy, xtbruns::report(run));
    return copy;
}

void TestProgressWindow::launch(const QString &name)
{
    f->ui.lineEdit->setText(name);
    f->ui.lineEdit_2->setText(QStringLiteral("> %1.out").arg(name));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
}

QListWidgetItem *TestProgressWindow::rowOf(const QString &name) const
{
    const auto found = f->ui.listWidget_2->findItems(name, Qt::MatchExactly);
    return found.size() == 1 ? found.first() : nullptr;
}

// What the job history keeps of a job of an earlier run: the job model of this run
// does not know it.
JobRecord TestProgressWindow::storedRecord(const QString &name) const
{
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = name;
    job.request.jobFolder = jobFolder(name);
    job.state = JobState::Ended;
    return job;
}

// The stand-in writes a real optimization's report up to its fourth cycle and holds
// there: the window, opened by a double click, shows three cycles while the job runs.
// Once the rest is written and the job has ended, it shows the job's outcome, all
// four cycles and the final figures; the ended job's menu entry raises the same window.
void TestProgressWindow::liveWhileRunningThenCompleteAfterTheEnd()
{
    const QByteArray report = xtbruns::report(QStringLiteral("opt_normal"));
    useStandIn(
        growingReport(copyOfReport(QStringLiteral("opt_normal")), report.indexOf("CYCLE    4")));
    launch(QStringLiteral("job_1"));
    QVERIFY(rowOf(QStringLiteral("job_1")));
    doubleClickItem(f->ui.listWidget_2, rowOf(QStringLiteral("job_1")));
    QWidget *progress = progressWindowOf(f->window, QStringLiteral("job_1"));
    QVERIFY(progress);
    QVERIFY(progress->isVisible());
    QVERIFY(!progress->isModal());

    QTRY_COMPARE_WITH_TIMEOUT(drawnPoints(progress), 3, 10000);
    QCOMPARE(outcomeLine(progress), QStringLiteral("job_1: running, cycle 3, E = -11.391865 Eh"));
    QVERIFY(tableRows(progress).contains(QStringLiteral("Optimization cycles=3")));
    QCOMPARE(drawnLines(progress).at(1).last(), QPointF(3, 0.0012206));
    // The single click still does what it did: the output pane follows the report.
    QTRY_VERIFY_WITH_TIMEOUT(f->ui.textEdit_3->toPlainText().contains(QLatin1String("CYCLE    3")),
                             5000);

    QVERIFY(writeFile(jobFolder(QStringLiteral("job_1")) + QStringLiteral("/go"), ""));
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    const QString summary =
        QStringLiteral("job_1: optimization converged in 4 cycles, E = -11.391867 Eh");
    // The job model and the window each read the job folder when the job has ended.
    QTRY_COMPARE_WITH_TIMEOUT(outcomeLine(progress), summary, 10000);
    QTRY_COMPARE(drawnPoints(progress), 4);
    QTRY_COMPARE(tableRows(progress),
                 (QStringList{"Final energy=-11.391867159881 Eh",
                              "HOMO-LUMO gap=12.546230741416 eV", "Dipole=1.725 Debye",
                              "Optimization cycles=4, converged", "Wall time=0.081 s"}));
    QCOMPARE(messageLine(progress), QString());

    QMenu *ended = f->jobsMenu->endedJobsMenu();
    QTRY_COMPARE(ended->actions().size(), 1);
    QCOMPARE(ended->actions().first()->text(), summary);
    ended->actions().first()->trigger();
    QCOMPARE(progressWindows(f->window), QList<QWidget *>{progress});
}

// Two running jobs: a double click on each row opens each job's window; another double
// click on the first row raises its window rather than opening a second one. A closed
// window is gone, and the next double click opens a new one.
void TestProgressWindow::oneWindowPerJob()
{
    useStandIn(growingReport(copyOfReport(QStringLiteral("md_ethanol")), 3000));
    launch(QStringLiteral("job_1"));
    launch(QStringLiteral("job_2"));
    QCOMPARE(rows(f->ui.listWidget_2), (QStringList{"job_1", "job_2"}));

    doubleClickItem(f->ui.listWidget_2, rowOf(QStringLiteral("job_1")));
    doubleClickItem(f->ui.listWidget_2, rowOf(QStringLiteral("job_2")));
    QCOMPARE(progressWindows(f->window).size(), 2);
    QWidget *first = progressWindowOf(f->window, QStringLiteral("job_1"));
    QWidget *second = progressWindowOf(f->window, QStringLiteral("job_2"));
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());

    doubleClickItem(f->ui.listWidget_2, rowOf(QStringLiteral("job_1")));
    QCOMPARE(progressWindows(f->window).size(), 2);
    QCOMPARE(progressWindowOf(f->window, QStringLiteral("job_1")), first);
    QTRY_COMPARE(QApplication::activeWindow(), first);

    QVERIFY(first->close());
    QTRY_COMPARE(progressWindows(f->window), QList<QWidget *>{second});
    doubleClickItem(f->ui.listWidget_2, rowOf(QStringLiteral("job_1")));
    QCOMPARE(progressWindows(f->window).size(), 2);
    QVERIFY(progressWindowOf(f->window, QStringLiteral("job_1")));
}

// "Export data…" writes every MD step the report has, as the reader read them;
// "Save plot…" writes a PNG of the chart. Both suggest a file in the job folder. A
// write that fails says so in one line, and the window goes on working.
void TestProgressWindow::exportWritesAllValuesAndThePlot()
{
    const QByteArray report = xtbruns::report(QStringLiteral("md_ethanol"));
    useStandIn(growingReport(copyOfReport(QStringLiteral("md_ethanol")), report.size()));
    launch(QStringLiteral("md"));
    QVERIFY(writeFile(jobFolder(QStringLiteral("md")) + QStringLiteral("/go"), ""));
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    QTRY_COMPARE(f->jobsMenu->endedJobsMenu()->actions().size(), 1);
    f->jobsMenu->endedJobsMenu()->actions().first()->trigger();
    QWidget *progress = progressWindowOf(f->window, QStringLiteral("md"));
    QVERIFY(progress);
    QTRY_COMPARE(drawnPoints(progress), 5);

    const QString csv = workingDir->path() + QStringLiteral("/steps.csv");
    f->dialogs.nextSaveNames << csv;
    clickButton(progress, "exportDataButton");
    QCOMPARE(f->dialogs.suggestedPaths.last(), jobFolder(QStringLiteral("md")) + "/md-md.csv");
    QTRY_COMPARE(messageLine(progress), QStringLiteral("Exported 5 MD steps to ") + csv);
    const QList<QByteArray> lines = readFile(csv).split('\n');
    QCOMPARE(lines.first(), QByteArray("step,time (ps),mean Epot (Eh),Ekin (Eh),T (K),Etot (Eh)"));
    const QVector<MdStep> steps = readWhole(report).mdSteps;
    QCOMPARE(lines.size(), steps.size() + 2); // the header, and nothing after the last LF
    for (int i = 0; i < steps.size(); ++i) {
        const QList<QByteArray> fields = lines[i + 1].split(',');
        QCOMPARE(fields.size(), 6);
        const MdStep &step = steps[i];
        QCOMPARE(fields[0].toInt(), step.step);
        QCOMPARE(fields[1].toDouble(), step.time);
        QCOMPARE(fields[2].toDouble(), step.meanEpot);
        QCOMPARE(fields[3].toDouble(), step.ekin);
        QCOMPARE(fields[4].toDouble(), step.temperature);
        QCOMPARE(fields[5].toDouble(), step.etot);
    }

    const QString png = workingDir->path() + QStringLiteral("/chart.png");
    f->dialogs.nextSaveNames << png;
    clickButton(progress, "savePlotButton");
    QCOMPARE(f->dialogs.suggestedPaths.last(), jobFolder(QStringLiteral("md")) + "/md-chart.png");
    QTRY_COMPARE(messageLine(progress), QStringLiteral("Saved the chart to ") + png);
    const QImage image(png, "PNG");
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), chartOf(progress)->size() * chartOf(progress)->devicePixelRatioF());

    // A folder that is not there; then a file the user already had stays as it was.
    const QString nowhere = workingDir->path() + QStringLiteral("/no-such-folder/steps.csv");
    f->dialogs.nextSaveNames << nowhere;
    clickButton(progress, "exportDataButton");
    QTRY_VERIFY(messageLine(progress).startsWith(QStringLiteral("Could not write ") + nowhere +
                                                 QStringLiteral(": ")));
    QVERIFY(!messageLine(progress).contains(QLatin1Char('\n')));
    QVERIFY(!QFileInfo::exists(nowhere));
    f->dialogs.nextSaveNames << workingDir->path();
    clickButton(progress, "savePlotButton");
    QTRY_VERIFY(messageLine(progress).startsWith(QStringLiteral("Could not write ") +
                                                 workingDir->path() + QStringLiteral(": ")));
    QVERIFY(QFileInfo(workingDir->path()).isDir());

    // Cancelled: nothing written, nothing said.
    clickButton(progress, "exportDataButton");
    // Nothing marks that nothing is written, so the line is watched a while.
    QVERIFY_THROUGHOUT(messageLine(progress).startsWith(QStringLiteral("Could not write ")), 50);
    f->dialogs.nextSaveNames << csv;
    clickButton(progress, "exportDataButton");
    QTRY_COMPARE(messageLine(progress), QStringLiteral("Exported 5 MD steps to ") + csv);

    // The suggested name, where a link to a file of the chemist's lies: the export
    // takes the link's place, and that file stays as it was.
    const QString suggested = jobFolder(QStringLiteral("md")) + "/md-md.csv";
    const QString target = workingDir->path() + QStringLiteral("/bashrc");
    QVERIFY(plantLink(suggested, target));
    f->dialogs.nextSaveNames << suggested;
    clickButton(progress, "exportDataButton");
    QTRY_COMPARE(messageLine(progress), QStringLiteral("Exported 5 MD steps to ") + suggested);
    QCOMPARE(entryKind(suggested), QStringLiteral("file"));
    QCOMPARE(readFile(suggested), readFile(csv));
    QCOMPARE(readFile(target), linkTargetBytes);
}

void TestProgressWindow::storedJobsOpenFromTheirFolders_data()
{
    QTest::addColumn<QString>("folder");  // a run's folder copied, "gone" or "garbage"
    QTest::addColumn<QString>("outcome"); // the stored outcome's name; empty: not stored
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("message"); // "%1": the job folder

    QTest::newRow("dynamics, outcome not stored")
        << "md_ethanol"
        << ""
        << "old: MD finished, 2.0 ps, average Etot = -11.363762 Eh" << 5 << "";
    QTest::newRow("xtb error, exit status stored")
        << "err_bad_solvent"
        << "failed"
        << "old: xtb error: solvent: 'notasolvent' is not parametrized" << 0 << "";
    QTest::newRow("stopped by the user") << "cancel_md_sigterm"
                                         << "stopped"
                                         << "old: stopped by the user" << 5 << "";
    QTest::newRow("frequencies: the table alone")
        << "hess_water"
        << "completed"
        << "old: frequencies, E = -5.070371 Eh, G = -5.067699 Eh, no imaginary frequency, "
           "Hessian at a geometry that is not fully optimized"
        << 0 << "";
    QTest::newRow("folder gone") << "gone"
                                 << "completed"
                                 << "old: completed" << 0
                                 << "The job folder %1 is not there (moved or deleted).";
    QTest::newRow("garbage report") << "garbage"
                                    << ""
                                    << "old: crashed: the report stops without its ending" << 0
                                    << "%1/old.out does not read as an xtb report.";
}

// The job history opens windows for jobs of earlier runs from what it stored; the
// window reads their folders, whatever became of them.
void TestProgressWindow::storedJobsOpenFromTheirFolders()
{
    QFETCH(QString, folder);
    QFETCH(QString, outcome);
    const QString name = QStringLiteral("old");
    const QString path = jobFolder(name);
    if (folder == QLatin1String("garbage")) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath("garbage.bin"),
                            path + QStringLiteral("/old.out")));
    } else if (folder != QLatin1String("gone")) {
        QVERIFY(QDir().mkpath(path));
        const QDir run(xtbruns::folder(folder));
        for (const QString &file : run.entryList(QDir::Files))
            QVERIFY(QFile::copy(
                run.filePath(file),
                path + QLatin1Char('/') +
                    (file == QLatin1String("job.out") ? QStringLiteral("old.out") : file)));
    }
    JobRecord job = storedRecord(name);
    if (!outcome.isEmpty()) {
        JobOutcome stored;
        stored.kind = *outcomeKindFromName(outcome);
        stored.exitStatus = outcome == QLatin1String("failed") ? 1 : -1;
        job.outcome = stored;
    }

    QWidget *progress = f->jobsMenu->progressWindows()->open(job);
    QCOMPARE(progressWindows(f->window), QList<QWidget *>{progress});
    QCOMPARE(progress->windowTitle(), QStringLiteral("old — Tovalin"));
    // The stored outcome shows at once; the folder, read off the GUI thread, then tells
    // the rest.
    QFETCH(QString, message);
    QTRY_COMPARE(messageLine(progress), message.isEmpty() ? message : message.arg(path));
    QFETCH(int, points);
    QTRY_COMPARE(drawnPoints(progress), points);
    QFETCH(QString, line);
    QTRY_COMPARE(outcomeLine(progress), line);
    // Opened again (from the history's list, say): the same window.
    QCOMPARE(f->jobsMenu->progressWindows()->open(job), progress);
    QCOMPARE(progressWindows(f->window).size(), 1);
}

// A stored job that had not ended when it was stored, and that this run's job model
// does not know, is followed from its report as it grows. A report that is not there
// is said at once: no job of this run is about to write it.
void TestProgressWindow::storedRunningJobIsFollowedLive()
{
    const QByteArray report = xtbruns::report(QStringLiteral("md_ethanol"));
    const QString path = jobFolder(QStringLiteral("old"));
    const QString reportPath = path + QStringLiteral("/old.out");
    JobRecord job = storedRecord(QStringLiteral("old"));
    job.state = JobState::Running;
    QWidget *progress = f->jobsMenu->progressWindows()->open(job);
    QTRY_COMPARE(messageLine(progress), QStringLiteral("The report ") + reportPath +
                                            QStringLiteral(" cannot be read now: No such file or "
                                                           "directory"));

    QVERIFY(QDir().mkpath(path));
    const int cut = report.indexOf("    400    0.80");
    QVERIFY(writeFile(reportPath, report.left(cut)));
    QTRY_COMPARE(drawnPoints(progress), 2);
    QCOMPARE(messageLine(progress), QString());
    QCOMPARE(outcomeLine(progress), QStringLiteral("old: running, 0.40 ps of 2.0 ps, T = 366 K"));
    QFile grown(reportPath);
    QVERIFY(grown.open(QIODevice::Append));
    grown.write(report.mid(cut));
    grown.close();
    QTRY_COMPARE(drawnPoints(progress), 5);
    QVERIFY(tableRows(progress).contains(QStringLiteral("Average Etot=-11.363762052928815 Eh")));
}

void TestProgressWindow::reportThatIsANamedPipeIsRefusedAtOnce_data()
{
    QTest::addColumn<JobState>("state");
    QTest::addColumn<QString>("message"); // "%1": the report
    QTest::newRow("a job followed live")
        << JobState::Running << "The report %1 cannot be read now: not a regular file";
    QTest::newRow("a job that ended")
        << JobState::Ended << "The report %1 cannot be read: not a regular file";
}

// A named pipe under the report's name, as an imported folder may hold, is no report:
// the window says so at once, with no thread waiting for someone to write to it, and
// closes at once.
void TestProgressWindow::reportThatIsANamedPipeIsRefusedAtOnce()
{
    QFETCH(JobState, state);
    QFETCH(QString, message);
    const QString path = jobFolder(QStringLiteral("old"));
    QVERIFY(QDir().mkpath(path));
    const QString reportPath = path + QStringLiteral("/old.out");
    const PipeInPlace pipe(reportPath);
    QVERIFY(pipe.isValid());
    JobRecord job = storedRecord(QStringLiteral("old"));
    job.state = state;
    QPointer<QWidget> progress = f->jobsMenu->progressWindows()->open(job);
    QTRY_COMPARE(messageLine(progress), message.arg(reportPath));
    QCOMPARE(outcomeLine(progress).startsWith(QStringLiteral("old: ")), true);
    progress->close();
    QTRY_VERIFY(!progress);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progress_window.moc"
