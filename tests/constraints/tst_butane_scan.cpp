// Butane's C1-C2-C3-C4 dihedral scanned from 0° to 360° in 13 steps by the real xtb
// 6.5.1, set up as the panel writes it (a second of two idle cores, minutes of busy
// ones): followed while it runs, step by step from the report and frame by frame from
// xtbscan.log; then its profile against the dihedral measured in each frame, anti
// lowest, gauche and syn where they belong; and xtb kept the constraint, so nothing is
// said of it.

#include "constraint_jobs.h"
#include "constraints/constraint_check.h"
#include "constraints/scan_profile.h"
#include "jobs/folder_outcome.h"
#include "jobs/outcome_rules.h"
#include "results/report_reader.h"
#include "support/xtb_runs.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <csignal>

namespace {

// The block a working scan needs, as a chemist would type it.
const QString scanBlock = QStringLiteral("$constrain\n   force constant=1.0\n"
                                         "   dihedral: 1,2,3,4,60.0\n$scan\n"
                                         "   1: 0.0,360.0,13\n$end\n");

std::optional<int> scanStepOf(const QString &folder)
{
    ReportReader reader;
    reader.feed(constraintjobs::report(folder).toUtf8());
    return reader.values().scanStep;
}

} // namespace

class TestButaneScan : public QObject
{
    Q_OBJECT
  private slots:
    void scan();
};

void TestButaneScan::scan()
{
    QVERIFY2(QFileInfo(QStringLiteral("/usr/bin/xtb")).isExecutable(),
             "xtb is not installed at /usr/bin/xtb");
    ConstraintSet set;
    set.constraints << ConstrainedCoordinate{InternalCoordinate{{1, 2, 3, 4}}, 60.0};
    set.forceConstant = 1.0;
    set.scans << CoordinateScan{0, 0.0, 360.0, 13};
    QCOMPARE(controlBlocks(set), scanBlock);

    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString command = constraintjobs::prepare(
        folder, xtbruns::file(QStringLiteral("scan_butane_dihedral"), QStringLiteral("butane.xyz")),
        QStringLiteral("butane.xyz"), {QStringLiteral("task=Geometrical optimization")},
        controlBlocks(set));
    QVERIFY(!command.isEmpty());
    const std::unique_ptr<QProcess> xtb = constraintjobs::start(folder, command, 2);
    QVERIFY(xtb->waitForStarted());

    // While it runs: the step from the report, the frames done from the log. xtb is held
    // still meanwhile, however fast it scans.
    QTRY_VERIFY_WITH_TIMEOUT(
        scanStepOf(folder).value_or(0) >= 3 || xtb->state() == QProcess::NotRunning, 600000);
    const std::atomic<bool> stop{false};
    // Thirteen steps take half a second of an idle core: a busy test may see them end
    // before it could hold xtb. The scan tab's test holds a longer scan for certain.
    if (xtb->state() != QProcess::Running || ::kill(pid_t(xtb->processId()), SIGSTOP) != 0) {
        qInfo("the scan ended before it could be held: its live read is not looked at here");
    } else {
        const int step = *scanStepOf(folder);
        const Result<ScanResults> live =
            readScanResults(folder, QStringLiteral("butane.xyz"), stop);
        QVERIFY(::kill(pid_t(xtb->processId()), SIGCONT) == 0);
        QVERIFY2(!errorOf(live), qPrintable(errorOf(live) ? *errorOf(live) : QString()));
        const ScanProfile &profile = std::get<ScanResults>(live).profile;
        QCOMPARE(profile.plannedFrames, qint64(13));
        // Step k under way: the frames of the steps before it are written.
        QVERIFY2(
            profile.points.size() >= step - 1 && profile.points.size() <= step,
            qPrintable(QStringLiteral("step %1, %2 frames").arg(step).arg(profile.points.size())));
        for (const ScanPoint &point : profile.points)
            QVERIFY(std::fabs(point.measured[0] - 30.0 * point.frame) < 1.0);
        QCOMPARE(scanStepText(step, profile.plannedFrames),
                 QStringLiteral("step %1 of 13").arg(step));
    }

    QVERIFY(xtb->waitForFinished(600000));
    QCOMPARE(xtb->exitStatus(), QProcess::NormalExit);
    QCOMPARE(xtb->exitCode(), 0);
    QCOMPARE(constraintjobs::troubleIn(constraintjobs::report(folder)), QStringList());
    QCOMPARE(scanStepOf(folder), std::optional<int>(13));

    const Result<ScanResults> read = readScanResults(folder, QStringLiteral("butane.xyz"), stop);
    QVERIFY(!errorOf(read));
    const ScanProfile &profile = std::get<ScanResults>(read).profile;
    QCOMPARE(std::get<ScanResults>(read).problem, QString());
    QCOMPARE(profile.points.size(), 13);
    for (const ScanPoint &point : profile.points)
        QVERIFY2(std::fabs(point.measured[0] - 30.0 * point.frame) < 1.0,
                 qPrintable(QStringLiteral("frame %1 measures %2°")
                                .arg(point.frame + 1)
                                .arg(point.measured[0])));
    // Anti lowest; gauche at 60° and 300°, syn at 0° and 360°.
    QVERIFY(profile.lowest);
    QCOMPARE(profile.points[*profile.lowest].requested[0], 180.0);
    for (const int gauche : {2, 10})
        QVERIFY2(std::fabs(*profile.points[gauche].deltaE - 0.68) < 0.2,
                 qPrintable(QString::number(*profile.points[gauche].deltaE)));
    for (const int syn : {0, 12})
        QVERIFY2(std::fabs(*profile.points[syn].deltaE - 4.95) < 0.3,
                 qPrintable(QString::number(*profile.points[syn].deltaE)));

    const ConstraintCheck check = checkConstraintsKept(folder, QStringLiteral("butane.xyz"));
    QCOMPARE(check.kind, ConstraintCheck::Kept);
    JobRequest request;
    request.jobName = QStringLiteral("job_1");
    request.jobFolder = folder;
    request.structurePath = QStringLiteral("/home/chemist/butane.xyz");
    ReportReader reader;
    reader.feed(constraintjobs::report(folder).toUtf8());
    const JobOutcome outcome =
        outcomeFromFolder(JobOutcome::fromWaitStatus(0), reader.values(), request);
    QCOMPARE(outcome.kind, JobOutcome::Completed);
    QVERIFY(!jobEndSummary(request.jobName, outcome, reader.values()).contains("constraints"));
}

QTEST_GUILESS_MAIN(TestButaneScan)
#include "tst_butane_scan.moc"
