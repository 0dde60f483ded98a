// Progress windows of real jobs: the xtb of the system (/usr/bin/xtb) set up, started,
// followed and stopped through the window as a user does it. The optimization and
// the dynamics each run several seconds, so the window shows them live before they
// end, then as they ended.

#include "jobs/job_model.h"
#include "progress/progress_test_support.h"
#include "progress/result_row_texts.h"
#include "results/report_reader.h"
#include "support/file_access.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/steady_md.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <QMenu>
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

} // namespace

class TestProgressRealXtb : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void optimizationLiveThenConverged();
    void dynamicsLiveThenFinished();
    void solventXtbRejectsShowsTheRootCause();
    void stoppedDynamicsSaysSo();

  private:
    // Copies the test structure to <working dir>/mol/ and selects it as a user does.
    void selectStructure(const QString &fileName);
    void chooseTask(const QString &task);
    void runJob(const QString &name);
    // The window of the job, opened by a double click on its row while it runs.
    QWidget *openRunningJob(const QString &name);
    // Waits until the window draws `count` points; true when it did while the job ran.
    bool drawsWhileRunning(QWidget *progress, int count);
    QString report(const QString &name) const
    {
        return workingDir->path() + QStringLiteral("/mol/%1/%1.out").arg(name);
    }

    std::unique_ptr<StderrCapture> errors; // xtb's own messages go there
};

void TestProgressRealXtb::initTestCase()
{
    requireSystemXtb();
}

void TestProgressRealXtb::init()
{
    openWindow();
    errors = std::make_unique<StderrCapture>();
    defineXtbFolder(*f, QStringLiteral("/usr/bin"));
}

void TestProgressRealXtb::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    errors.reset();
    closeWindow();
}

void TestProgressRealXtb::selectStructure(const QString &fileName)
{
    const QString copy = workingDir->path() + QStringLiteral("/mol/") + fileName;
    QVERIFY(QDir(workingDir->path()).mkpath(QStringLiteral("mol")));
    QVERIFY(
        QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QLatin1Char('/') + fileName, copy));
    pickStructure(*f, copy);
    QCOMPARE(f->ui.lineEdit_18->text(), copy);
}

void TestProgressRealXtb::chooseTask(const QString &task)
{
    f->ui.comboBox->setCurrentIndex(f->ui.comboBox->findText(task));
    QCOMPARE(f->ui.comboBox->currentText(), task);
}

void TestProgressRealXtb::runJob(const QString &name)
{
    f->ui.lineEdit->setText(name);
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
}

QWidget *TestProgressRealXtb::openRunningJob(const QString &name)
{
    const auto found = f->ui.listWidget_2->findItems(name, Qt::MatchExactly);
    if (found.size() != 1)
        return nullptr;
    doubleClickItem(f->ui.listWidget_2, found.first());
    return progressWindowOf(f->window, name);
}

bool TestProgressRealXtb::drawsWhileRunning(QWidget *progress, int count)
{
    const JobRecord *job = f->ui.jobModel->find(f->ui.jobModel->ids().last());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        if (drawnPoints(progress) >= count)
            return job->state != JobState::Ended;
        QTest::qWait(20);
    }
    // Why: the report as it stands.
    qWarning("%s", readFile(report(job->request.jobName)).right(1500).constData());
    return false;
}

// Icosane (62 atoms) from a distorted start at a tight level: some 40 cycles over
// several seconds.
void TestProgressRealXtb::optimizationLiveThenConverged()
{
    selectStructure(QStringLiteral("icosane.xyz"));
    chooseTask(QStringLiteral("Geometrical optimization"));
    f->ui.comboBox_9->setCurrentIndex(f->ui.comboBox_9->findText(QStringLiteral("tight")));
    runJob(QStringLiteral("job_1"));
    QCOMPARE(f->ui.lineEdit_2->text(),
             QStringLiteral(" --gfn 2 icosane.xyz --opt tight > job_1.out"));
    QWidget *progress = openRunningJob(QStringLiteral("job_1"));
    QVERIFY(progress);
    QVERIFY(drawsWhileRunning(progress, 3));
    QVERIFY2(outcomeLine(progress).startsWith(QStringLiteral("job_1: running, cycle ")),
             qPrintable(outcomeLine(progress)));

    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 120000);
    const ReportValues values = readReportFile(report(QStringLiteral("job_1")));
    QVERIFY(values.convergedAfter);
    QTRY_COMPARE_WITH_TIMEOUT(
        outcomeLine(progress),
        QStringLiteral("job_1: optimization converged in %1 cycles, E = %2 Eh")
            .arg(*values.convergedAfter)
            .arg(*values.totalEnergy, 0, 'f', 6),
        10000);
    QTRY_COMPARE(drawnPoints(progress), values.cycles.size());
    QCOMPARE(drawnLines(progress).first().last(),
             QPointF(values.cycles.last().cycle, values.cycles.last().energy));
    QTRY_COMPARE(tableRows(progress), resultRowTexts(resultRows(values)));
    QVERIFY(tableRows(progress).first().startsWith(QStringLiteral("Final energy=-")));
    QCOMPARE(messageLine(progress), QString());
}

// Ethanol for 5 ps at the window's 2 fs step: a progress line every 0.4 ps.
void TestProgressRealXtb::dynamicsLiveThenFinished()
{
    selectStructure(QStringLiteral("ethanol.xyz"));
    chooseTask(QStringLiteral("MD simulation"));
    f->ui.lineEdit_9->setText(QStringLiteral("5"));
    runJob(QStringLiteral("md"));
    QVERIFY(f->ui.textEdit_5->toPlainText().contains(QLatin1String("time=5")));
    QWidget *progress = openRunningJob(QStringLiteral("md"));
    QVERIFY(progress);
    QVERIFY(drawsWhileRunning(progress, 3));
    QVERIFY2(outcomeLine(progress).startsWith(QStringLiteral("md: running, ")),
             qPrintable(outcomeLine(progress)));
    QVERIFY(outcomeLine(progress).contains(QLatin1String(" ps of 5.0 ps, T = ")));

    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 120000);
    const ReportValues values = readReportFile(report(QStringLiteral("md")));
    QVERIFY(values.mdFinished);
    QTRY_COMPARE_WITH_TIMEOUT(outcomeLine(progress),
                              QStringLiteral("md: MD finished, 5.0 ps, average Etot = %1 Eh")
                                  .arg(*values.mdAverages.etot, 0, 'f', 6),
                              10000);
    QCOMPARE(values.mdSteps.size(), 13);
    QTRY_COMPARE(drawnPoints(progress), values.mdSteps.size());
    QCOMPARE(drawnLines(progress).at(1).last(),
             QPointF(values.mdSteps.last().time, values.mdSteps.last().temperature));
    QTRY_COMPARE(tableRows(progress), resultRowTexts(resultRows(values)));
    QVERIFY(tableRows(progress).contains(QStringLiteral("MD time=5 ps")));
}

// GBSA has no parameters for aniline in xtb 6.5.1: xtb stops at once with an error
// block, and the window says its root cause. The job is over before a double click
// could reach its row; its entry under "Jobs > Ended jobs" opens the window.
void TestProgressRealXtb::solventXtbRejectsShowsTheRootCause()
{
    selectStructure(QStringLiteral("water.xyz"));
    f->ui.checkBox->setChecked(true);
    f->ui.comboBox_12->setCurrentIndex(
        f->ui.comboBox_12->findText(QStringLiteral("Generalized Born with SASA model (GBSA)")));
    f->ui.comboBox_11->setCurrentIndex(f->ui.comboBox_11->findText(QStringLiteral("Aniline")));
    runJob(QStringLiteral("job_1"));
    QVERIFY(f->ui.lineEdit_2->text().contains(QLatin1String("--gbsa Aniline")));

    QMenu *ended = f->jobsMenu->endedJobsMenu();
    QTRY_COMPARE_WITH_TIMEOUT(ended->actions().size(), 1, 60000);
    ended->actions().first()->trigger();
    QWidget *progress = progressWindowOf(f->window, QStringLiteral("job_1"));
    QVERIFY(progress);
    QCOMPARE(outcomeLine(progress),
             QStringLiteral("job_1: xtb error: solvent: 'aniline' is not parametrized"));
    QTRY_COMPARE(messageLine(progress), QString());
    QCOMPARE(drawnLines(progress), QVector<QVector<QPointF>>());
}

// The window's default dynamics runs 1000 ps, far longer than the test: STOP JOB ends
// it, and the window says so.
void TestProgressRealXtb::stoppedDynamicsSaysSo()
{
    selectStructure(QStringLiteral("water.xyz"));
    chooseTask(QStringLiteral("MD simulation"));
    f->ui.lineEdit_13->setText(steadyWaterMdStep);
    runJob(QStringLiteral("md"));
    QWidget *progress = openRunningJob(QStringLiteral("md"));
    QVERIFY(progress);
    QVERIFY(drawsWhileRunning(progress, 2));

    QCOMPARE(f->ui.listWidget_2->currentItem()->text(), QStringLiteral("md"));
    QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(outcomeLine(progress), QStringLiteral("md: stopped by the user"),
                              10000);
    QVERIFY(drawnPoints(progress) >= 2);
    QVERIFY(tableRows(progress).filter(QStringLiteral("MD time reached=")).size() == 1);
}

QTEST_MAIN(TestProgressRealXtb)
#include "tst_progress_real_xtb.moc"
