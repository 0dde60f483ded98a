// Past an imaginary frequency with the real xtb (/usr/bin/xtb): the Hessian of
// eclipsed ethanol, run through the window, has one significant imaginary mode, and
// its progress window offers "Optimize from the distorted geometry". That copies
// xtbhess.xyz beside the job and sets the main window up for the optimization with
// frequencies from it; RUN JOB alone then runs a job that ends without an imaginary
// frequency at a lower energy, whose window shows its thermochemistry. A copy that is
// there already is replaced only when the chemist says so; an xtbhess.xyz that is no
// XYZ text, or no regular file, is never taken.

#include "jobs/job_model.h"
#include "progress/progress_test_support.h"
#include "progress/progress_window.h"
#include "progress/progress_windows.h"
#include "results/report_reader.h"
#include "support/file_access.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/pipe_in_place.h"
#include "support/stream_capture.h"
#include "support/window_fixture.h"
#include "support/xtb_runs.h"

#include <QMenu>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace progresstest;

namespace {

ReportValues readReportFile(const QString &path)
{
    ReportReader reader;
    reader.feed(readFile(path));
    return reader.values();
}

QPushButton *followUpButton(const QWidget *progress)
{
    return progress->findChild<QPushButton *>(QStringLiteral("optimizeDistortedButton"));
}

// The side files have been read: "Show geometry" says what it shows.
bool showsGeometryOrSaysWhyNot(const QWidget *progress)
{
    return !progress->findChild<QPushButton *>(QStringLiteral("showGeometryButton"))
                ->toolTip()
                .contains(QLatin1String("once the job has ended"));
}

const QString eclipsedRun = QStringLiteral("hess_imaginary_ethanol_eclipsed");

} // namespace

class TestDistortedRestart : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneClickAndRunJobOptimizePastTheImaginaryMode();
    void anExistingCopyIsReplacedOnlyWhenAskedTo_data();
    void anExistingCopyIsReplacedOnlyWhenAskedTo();
    void xtbhessThatIsNoXyzIsOneLine();
    void xtbhessThatIsANamedPipeIsNotOffered();
    void noOfferWithoutAnImaginaryMode();

  private:
    QString molFolder() const { return workingDir->path() + QStringLiteral("/mol"); }
    // The window of the job that ran from "Jobs > Ended jobs", newest first.
    QWidget *openEndedJob(const QString &name);
    // A copy of the eclipsed run's folder as the job folder mol/<name> of a job with the
    // settings of its run, opened as the job history opens a job of an earlier run. A
    // file that is there already is left as it is.
    QWidget *openStoredEclipsedJob(const QString &name);

    std::unique_ptr<StderrCapture> errors; // xtb's own messages go there
};

void TestDistortedRestart::initTestCase()
{
    requireSystemXtb();
}

void TestDistortedRestart::init()
{
    openWindow();
    errors = std::make_unique<StderrCapture>();
    defineXtbFolder(*f, QStringLiteral("/usr/bin"));
    QVERIFY(QDir(workingDir->path()).mkpath(QStringLiteral("mol")));
}

void TestDistortedRestart::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    errors.reset();
    closeWindow();
}

QWidget *TestDistortedRestart::openEndedJob(const QString &name)
{
    QMenu *ended = f->jobsMenu->endedJobsMenu();
    for (QAction *entry : ended->actions())
        if (entry->text().startsWith(name + QLatin1Char(':'))) {
            entry->trigger();
            return progressWindowOf(f->window, name);
        }
    return nullptr;
}

QWidget *TestDistortedRestart::openStoredEclipsedJob(const QString &name)
{
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = name;
    job.request.jobFolder = molFolder() + QLatin1Char('/') + name;
    job.request.structurePath = molFolder() + QStringLiteral("/ethanol_eclipsed.xyz");
    job.request.settings.task = Task::Frequencies;
    job.state = JobState::Ended;
    return xtbruns::copyAsJobFolder(eclipsedRun, job.request.jobFolder, name)
               ? openStoredJob(*f, job)
               : nullptr;
}

void TestDistortedRestart::oneClickAndRunJobOptimizePastTheImaginaryMode()
{
    const QString structure = molFolder() + QStringLiteral("/ethanol_eclipsed.xyz");
    QVERIFY(
        writeFile(structure, xtbruns::file(eclipsedRun, QStringLiteral("ethanol_eclipsed.xyz"))));
    pickStructure(*f, structure);
    f->ui.comboBox->setCurrentIndex(
        f->ui.comboBox->findText(QStringLiteral("Frequency calculations")));
    f->ui.lineEdit->setText(QStringLiteral("eclipsed"));
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QCOMPARE(f->ui.lineEdit_2->text(),
             QStringLiteral(" --gfn 2 ethanol_eclipsed.xyz --hess > eclipsed.out"));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 120000);
    const QString first = molFolder() + QStringLiteral("/eclipsed");
    const ReportValues hessian = readReportFile(first + QStringLiteral("/eclipsed.out"));
    QCOMPARE(hessian.significantImaginaryFrequencies, 1);
    QVERIFY(hessian.totalEnergy);

    // The job is listed under "Ended jobs" once its report has been read.
    QWidget *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = openEndedJob(QStringLiteral("eclipsed"))), 10000);
    QTRY_VERIFY(followUpButton(progress)->isVisible());
    QCOMPARE(followUpButton(progress)->text(),
             QStringLiteral("Optimize from the distorted geometry"));
    f->ui.lineEdit->setText(QStringLiteral("something else"));
    clickButton(progress, "optimizeDistortedButton");
    const QString copy = molFolder() + QStringLiteral("/eclipsed_distorted.xyz");
    QTRY_COMPARE(f->ui.lineEdit_18->text(), copy);
    QCOMPARE(readFile(copy), readFile(first + QStringLiteral("/xtbhess.xyz")));
    QCOMPARE(f->ui.lineEdit_15->text(), QStringLiteral("eclipsed_distorted.xyz"));
    QCOMPARE(f->ui.comboBox->currentText(), QStringLiteral("Optimization + Frequencies"));
    QCOMPARE(f->ui.lineEdit->text(), QStringLiteral("eclipsed_2"));
    QCOMPARE(f->ui.lineEdit_2->text(),
             QStringLiteral(" --gfn 2 eclipsed_distorted.xyz --ohess > eclipsed_2.out"));
    QCOMPARE(messageLine(progress),
             QStringLiteral("Copied %1/xtbhess.xyz to %2: set up eclipsed_2, press RUN JOB in "
                            "the main window")
                 .arg(first, copy));
    QVERIFY(f->dialogs.questions.isEmpty());

    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 180000);
    const QString second = molFolder() + QStringLiteral("/eclipsed_2");
    const ReportValues optimized = readReportFile(second + QStringLiteral("/eclipsed_2.out"));
    QVERIFY(optimized.convergedAfter);
    QVERIFY(optimized.hasFrequencies());
    QCOMPARE(optimized.imaginaryFrequencies, 0);
    QVERIFY(optimized.totalEnergy);
    QVERIFY2(*optimized.totalEnergy < *hessian.totalEnergy,
             qPrintable(QStringLiteral("%1 after %2")
                            .arg(*optimized.totalEnergy, 0, 'f', 8)
                            .arg(*hessian.totalEnergy, 0, 'f', 8)));

    // The optimized job's window: nothing more to follow up, its thermochemistry shown.
    QWidget *next = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((next = openEndedJob(QStringLiteral("eclipsed_2"))), 10000);
    QTabWidget *tabs = next->findChild<QTabWidget *>(QStringLiteral("jobTabs"));
    QTableWidget *thermo = next->findChild<QTableWidget *>(QStringLiteral("jobThermoTable"));
    QTRY_VERIFY(tabs->isTabEnabled(tabs->indexOf(thermo->parentWidget())));
    QCOMPARE(thermo->rowCount(), 1);
    QCOMPARE(thermo->item(0, 4)->text(), QString::number(*optimized.totalFreeEnergy, 'f', 6));
    QVERIFY(!followUpButton(next)->isVisible());
}

void TestDistortedRestart::anExistingCopyIsReplacedOnlyWhenAskedTo_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("kept") << false;
    QTest::newRow("replaced") << true;
}

void TestDistortedRestart::anExistingCopyIsReplacedOnlyWhenAskedTo()
{
    QFETCH(bool, replace);
    const QString copy = molFolder() + QStringLiteral("/old_distorted.xyz");
    QVERIFY(writeFile(copy, "the chemist's own file\n"));
    QWidget *progress = openStoredEclipsedJob(QStringLiteral("old"));
    QVERIFY(progress);
    QTRY_VERIFY(followUpButton(progress)->isVisible());
    f->dialogs.nextAnswers << replace;
    clickButton(progress, "optimizeDistortedButton");
    QTRY_COMPARE(f->dialogs.questions.size(), 1);
    QCOMPARE(f->dialogs.questions.first(),
             QStringLiteral("Replace file|%1 exists already. Replace it with the distorted "
                            "geometry of old?")
                 .arg(copy));
    if (replace) {
        QTRY_COMPARE(f->ui.lineEdit->text(), QStringLiteral("old_2"));
        QCOMPARE(readFile(copy), xtbruns::file(eclipsedRun, QStringLiteral("xtbhess.xyz")));
        QCOMPARE(f->ui.lineEdit_18->text(), copy);
    } else {
        QTRY_COMPARE(messageLine(progress),
                     QStringLiteral("Kept %1 as it was; nothing was set up").arg(copy));
        QCOMPARE(readFile(copy), QByteArray("the chemist's own file\n"));
        QCOMPARE(f->ui.lineEdit->text(), QStringLiteral("job_1"));
    }
}

void TestDistortedRestart::xtbhessThatIsNoXyzIsOneLine()
{
    QWidget *progress = openStoredEclipsedJob(QStringLiteral("old"));
    QVERIFY(progress);
    QTRY_VERIFY(followUpButton(progress)->isVisible());
    const QString xtbhess = molFolder() + QStringLiteral("/old/xtbhess.xyz");
    QVERIFY(writeFile(xtbhess, "9\nnot a geometry\nC 0 0\n"));
    clickButton(progress, "optimizeDistortedButton");
    QTRY_VERIFY(messageLine(progress).startsWith(
        QStringLiteral("Cannot optimize from the distorted geometry: %1 is no XYZ file: ")
            .arg(xtbhess)));
    QVERIFY(!QFileInfo::exists(molFolder() + QStringLiteral("/old_distorted.xyz")));
    QCOMPARE(f->ui.lineEdit->text(), QStringLiteral("job_1"));
}

void TestDistortedRestart::xtbhessThatIsANamedPipeIsNotOffered()
{
    const QString folder = molFolder() + QStringLiteral("/old");
    QVERIFY(QDir().mkpath(folder));
    PipeInPlace pipe(folder + QStringLiteral("/xtbhess.xyz"));
    QVERIFY(pipe.isValid());
    QWidget *progress = openStoredEclipsedJob(QStringLiteral("old"));
    QVERIFY(progress);
    // The follow-up is offered, or not, with the geometry.
    QTRY_VERIFY(showsGeometryOrSaysWhyNot(progress));
    QVERIFY(!followUpButton(progress)->isVisible());
}

void TestDistortedRestart::noOfferWithoutAnImaginaryMode()
{
    const QString folder = molFolder() + QStringLiteral("/water");
    QVERIFY(
        xtbruns::copyAsJobFolder(QStringLiteral("hess_water"), folder, QStringLiteral("water")));
    // An xtbhess.xyz of an earlier run in a reused folder: the report has no such mode.
    QVERIFY(writeFile(folder + QStringLiteral("/xtbhess.xyz"),
                      xtbruns::file(eclipsedRun, QStringLiteral("xtbhess.xyz"))));
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = QStringLiteral("water");
    job.request.jobFolder = folder;
    job.state = JobState::Ended;
    QWidget *progress = openStoredJob(*f, job);
    QVERIFY(progress);
    QTRY_VERIFY(showsGeometryOrSaysWhyNot(progress));
    QVERIFY(!followUpButton(progress)->isVisible());
}

QTEST_MAIN(TestDistortedRestart)
#include "tst_distorted_restart.moc"
