// A one-minute time limit, set in "Where jobs run…", ends a long MD on the local cluster
// as a timeout. Slurm looks at time limits about every 30 s, so this takes up to about
// 90 s: a program of its own, so that the harness runs it beside the other Slurm tests.

#include "jobs/job_model.h"
#include "slurm_test_support.h"
#include "slurm_window_support.h"
#include "support/job_finished_lines.h"
#include "support/stream_capture.h"
#include "support/window_fixture.h"

#include <QtTest>

using namespace slurmwindow;

class TestSlurmTimeLimit : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase() { SKIP_WITHOUT_CLUSTER(); }
    void init() { openWindow(); }
    void cleanup() { closeWindow(); }

    void oneMinuteLimitGivesTimeout();
};

void TestSlurmTimeLimit::oneMinuteLimitGivesTimeout()
{
    StderrCapture errors; // xtb's own messages
    pollQuickly(f->ui);
    f->dialogs.nextFolders << QStringLiteral("/usr/bin");
    f->ui.actionDefine_xtb_path->trigger();
    QVERIFY(prepareJob(*f, workingDir->path() + QStringLiteral("/mol"), QStringLiteral("water.xyz"),
                       QStringLiteral("MD simulation"), QStringLiteral("one minute")));
    QVERIFY(setUpCluster(
        *f, [](QDialog &dialog) { typeInto(dialog, "timeLimit", QStringLiteral("1")); }));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    const JobId id = f->ui.jobModel->ids().last();
    const auto cancelLeftover = qScopeGuard([&] {
        const JobRecord *job = f->ui.jobModel->find(id);
        if (job->state != JobState::Ended && !job->process.schedulerJobId.isEmpty())
            slurmtest::runToEnd(QStringLiteral("scancel"), {job->process.schedulerJobId});
    });
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 1, 30000);

    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 180000);
    QCOMPARE(lines(output->text()), (QStringList{"/usr/bin/xtb --gfn 2 water.xyz --input "
                                                 "input.inp --md > 'one minute.out'",
                                                 received("one minute")}));
    const JobRecord &job = *f->ui.jobModel->find(id);
    QTRY_VERIFY_WITH_TIMEOUT(!job.summary.isEmpty(), 10000);
    QCOMPARE(job.outcome->kind, JobOutcome::TimedOut);
    QCOMPARE(job.summary, QStringLiteral("one minute: timeout: the time limit was reached"));
    QTRY_VERIFY_WITH_TIMEOUT(slurmtest::processesIn(job.request.jobFolder).isEmpty(), 15000);
    QCOMPARE(slurmtest::jobsLeftBelow(workingDir->path()), QStringList());
}

QTEST_MAIN(TestSlurmTimeLimit)
#include "tst_slurm_time_limit.moc"
