// A real job: the xtb of the system (/usr/bin/xtb) optimizes water, set up, started
// and followed through the window as a user does it.

#include "support/file_access.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/process_table.h"
#include "support/steady_md.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <csignal>
#include <memory>

class TestRealXtbJob : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void optimizationOfWaterRunsToItsEnd();
    void stopEndsARunningDynamics();

  private:
    std::unique_ptr<StderrCapture> errors; // xtb's own messages go there
};

void TestRealXtbJob::initTestCase()
{
    if (!QFileInfo(QStringLiteral("/usr/bin/xtb")).isExecutable())
        QSKIP("no xtb in /usr/bin");
}

void TestRealXtbJob::init()
{
    openWindow();
    errors = std::make_unique<StderrCapture>();
}

void TestRealXtbJob::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    errors.reset();
    closeWindow();
}

void TestRealXtbJob::optimizationOfWaterRunsToItsEnd()
{
    f->dialogs.nextFolders << QStringLiteral("/usr/bin");
    f->ui.actionDefine_xtb_path->trigger();
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    f->ui.comboBox->setCurrentIndex(
        f->ui.comboBox->findText(QStringLiteral("Geometrical optimization")));
    QCOMPARE(f->ui.comboBox->currentText(), QStringLiteral("Geometrical optimization"));
    QCOMPARE(f->ui.comboBox_2->currentText(), QStringLiteral("GFN2-xTB"));
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QCOMPARE(f->ui.lineEdit_2->text(), QStringLiteral(" --gfn 2 water.xyz --opt > job_1.out"));

    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    // Clicked at once, while xtb runs: the pane follows the job's report.
    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));

    const QString jobFolder = workingDir->path() + QStringLiteral("/mol/job_1");
    const QString report = jobFolder + QStringLiteral("/job_1.out");
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 60000);
    QCOMPARE(lines(output->text()), (QStringList{"/usr/bin/xtb --gfn 2 water.xyz --opt > job_1.out",
                                                 "Emitting job_finished signal for job_1",
                                                 "Received job_finished signal for job_1"}));

    // The report holds the results; xtb says it ended normally on standard error.
    const QByteArray reportBytes = readFile(report);
    QVERIFY(reportBytes.contains("GEOMETRY OPTIMIZATION CONVERGED"));
    QVERIFY(reportBytes.contains("* finished run on"));
    QVERIFY2(errors->text().contains("normal termination of xtb"), errors->text().constData());
    QVERIFY(QFileInfo(jobFolder + QStringLiteral("/xtbopt.xyz")).isFile());
    QCOMPARE(readFile(jobFolder + QStringLiteral("/water.xyz")),
             readFile(workingDir->path() + QStringLiteral("/mol/water.xyz")));

    // The pane, refreshed every second, ends up with the whole report.
    QTRY_VERIFY_WITH_TIMEOUT(
        f->ui.textEdit_3->toPlainText().contains(QLatin1String("* finished run on")), 10000);
    QCOMPARE(f->ui.textEdit_3->toPlainText(), QString::fromUtf8(reportBytes));
}

// A molecular dynamics run of 1000 ps goes on far longer than the test; the stop ends
// xtb and its shell and takes the row off at once; the watcher reports afterwards.
void TestRealXtbJob::stopEndsARunningDynamics()
{
    f->dialogs.nextFolders << QStringLiteral("/usr/bin");
    f->ui.actionDefine_xtb_path->trigger();
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    f->ui.comboBox->setCurrentIndex(f->ui.comboBox->findText(QStringLiteral("MD simulation")));
    f->ui.lineEdit->setText(QStringLiteral("md"));
    f->ui.lineEdit_13->setText(steadyWaterMdStep);
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QVERIFY(f->ui.textEdit_5->toPlainText().contains(QLatin1String("time=1000")));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    const pid_t shell = f->ui.process_ids.value(QStringLiteral("md"));

    // Under way: the trajectory grows.
    const QString trajectory = workingDir->path() + QStringLiteral("/mol/md/xtb.trj");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(trajectory).size() > 0, 30000);
    // Looked for until it shows. Should xtb have ended all the same (at a larger step a
    // dynamics of water now and then blows up at its first step and ends at once), the
    // report's end says so.
    const QString report = workingDir->path() + QStringLiteral("/mol/md/md.out");
    QTRY_VERIFY2_WITH_TIMEOUT(childrenOf(shell).size() == 1,
                              readFile(report).right(2000).constData(), 10000);
    const pid_t xtb = childrenOf(shell).first();
    QVERIFY(commandLineOf(xtb).startsWith("/usr/bin/xtb"));

    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
    QVERIFY(hasEnded(xtb));
    QVERIFY(hasEnded(shell));
    // xtb took the SIGTERM and ended by itself.
    QVERIFY2(errors->text().contains("external termination of xtb"), errors->text().constData());
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QCOMPARE(lines(output->text()).count(QStringLiteral("Received job_finished signal for md")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(
        lines(output->text()).count(QStringLiteral("Received job_finished signal for md")), 2,
        10000);
}

QTEST_MAIN(TestRealXtbJob)
#include "tst_real_xtb_job.moc"
