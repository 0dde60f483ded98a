// Relaxed scans of the real xtb 6.5.1 (/usr/bin/xtb) in the progress window, set up as
// the constraints panel writes them and run as a job runs them: water's O-H distance and
// H-O-H angle scanned one after the other and both at once, mapped over the two measured
// coordinates with a dot per frame; and butane's dihedral followed while xtb scans it,
// held still with SIGSTOP at a step (the step and the frames so far), then once it has
// ended the whole profile against the dihedral measured in each frame, anti lowest.

#include "constraints/constraint_jobs.h"
#include "constraints/scan_profile.h"
#include "progress/geometry_test_support.h"
#include "progress/scan_test_support.h"
#include "results/report_reader.h"
#include "support/job_in_window.h"
#include "support/window_fixture.h"

#include <QTemporaryDir>

#include <cmath>
#include <csignal>

using namespace geometrytest;
using namespace scantest;

namespace {

const QStringList optimization{QStringLiteral("task=Geometrical optimization")};
const QString reportJob = QStringLiteral("job_1"); // constraintjobs::reportName

QByteArray dataFile(const QString &name)
{
    QFile file(QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<int> scanStepOf(const QString &folder)
{
    ReportReader reader;
    reader.feed(constraintjobs::report(folder).toUtf8());
    return reader.values().scanStep;
}

// The frames of xtbscan.log that are complete.
int framesIn(const QString &folder)
{
    const std::atomic<bool> stop{false};
    const TrajectoryScan log = readScanLog(folder, stop);
    return log.frames ? log.frames->frameCount() : 0;
}

const QString notAGrid =
    QStringLiteral("not on a grid: the map shows each frame where its coordinates were measured.");

} // namespace

class TestScanTabRealXtb : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoCoordinatesMapped_data();
    void twoCoordinatesMapped();
    void butaneFollowedThenEnded();

  private:
    std::unique_ptr<QTemporaryDir> folder;
};

void TestScanTabRealXtb::initTestCase()
{
    requireSystemXtb();
}

void TestScanTabRealXtb::init()
{
    openWindow();
    folder = std::make_unique<QTemporaryDir>();
}

void TestScanTabRealXtb::cleanup()
{
    folder.reset();
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

void TestScanTabRealXtb::twoCoordinatesMapped_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("framesLine");
    QTest::newRow("one after the other: 3 + 3 frames")
        << int(ScanMode::Sequential) << 6
        << "6 frames, one scan after the other: frames 1–3 take distance 1,2 from 0.900 Å to "
           "1.100 Å with angle 2,1,3 held at 100.00°, frames 4–6 angle 2,1,3 from 100.00° to "
           "120.00° with distance 1,2 held at 1.100 Å. They lie on two lines through the "
           "plane, " +
               notAGrid;
    QTest::newRow("both at once: 3 frames")
        << int(ScanMode::Concerted) << 3
        << "3 frames, both at once: distance 1,2 from 0.900 Å to 1.100 Å and angle 2,1,3 from "
           "100.00° to 120.00°, step for step. They lie on one line through the plane, " +
               notAGrid;
}

// Each frame a dot where it measured its distance and angle, coloured by its band of
// ΔE and joined to the next in their order; a row per frame; a click on the frame of
// the highest energy shows it.
void TestScanTabRealXtb::twoCoordinatesMapped()
{
    QFETCH(int, mode);
    QFETCH(int, frames);
    QFETCH(QString, framesLine);
    ConstraintSet set;
    set.constraints << ConstrainedCoordinate{InternalCoordinate{{1, 2}}, 0.95}
                    << ConstrainedCoordinate{InternalCoordinate{{2, 1, 3}}, 100.0};
    set.forceConstant = 1.0;
    set.scans << CoordinateScan{0, 0.9, 1.1, 3} << CoordinateScan{1, 100.0, 120.0, 3};
    set.scanMode = ScanMode(mode);
    const QString command =
        constraintjobs::prepare(folder->path(), dataFile(QStringLiteral("water.xyz")),
                                QStringLiteral("water.xyz"), optimization, controlBlocks(set));
    QVERIFY(!command.isEmpty());
    const std::unique_ptr<QProcess> xtb = constraintjobs::start(folder->path(), command);
    QVERIFY(xtb->waitForFinished(120000));
    QCOMPARE(xtb->exitCode(), 0);

    auto progress = progressWindow(scanJob(folder->path(), reportJob, "water.xyz"), f->dialogs);
    QVERIFY(openScanTab(progress.get(), frames));
    QCOMPARE(lineOf(progress.get(), "scanFramesLine"), framesLine);
    QCOMPARE(lineOf(progress.get(), "scanProgressLine"), QString());
    ScanProfileChart *chart = scanChart(progress.get());
    QCOMPARE(axisOf(chart, Qt::Horizontal)->titleText(), "distance 1,2 measured (Å)");
    QCOMPARE(axisOf(chart, Qt::Vertical)->titleText(), "angle 2,1,3 measured (°)");
    const ScanProfile &profile = scanTab(progress.get())->profile();
    QVector<QPointF> measured;
    for (const ScanPoint &point : profile.points)
        measured << QPointF(point.measured[0], point.measured[1]);
    QCOMPARE(pointsOf(chart, "Frames in order"), measured);
    // Every frame a dot, in the band of its ΔE.
    int dots = 0;
    for (QtCharts::QAbstractSeries *series : chart->chart()->series()) {
        if (!series->name().startsWith("ΔE "))
            continue;
        const QStringList range = series->name().mid(3).section(' ', 0, 0).split("–");
        for (const QPointF &dot : static_cast<QtCharts::QXYSeries *>(series)->pointsVector()) {
            const int frame = measured.indexOf(dot);
            QVERIFY(frame >= 0);
            const double deltaE = *profile.points[frame].deltaE;
            QVERIFY2(deltaE >= range[0].toDouble() - 0.005 && deltaE <= range[1].toDouble() + 0.005,
                     qPrintable(series->name() + ": " + QString::number(deltaE)));
            ++dots;
        }
    }
    QCOMPARE(dots, frames);
    QCOMPARE(scanTable(progress.get())->model()->rowCount(), frames);
    QCOMPARE(scanTable(progress.get())->model()->columnCount(), 7);

    const auto highest = std::max_element(
        profile.points.begin(), profile.points.end(),
        [](const ScanPoint &a, const ScanPoint &b) { return *a.deltaE < *b.deltaE; });
    const int frame = int(highest - profile.points.begin());
    clickPoint(chart, frame);
    QTRY_VERIFY(progress->geometryWindow() && progress->geometryWindow()->geometryIsShown());
    QCOMPARE(progress->geometryWindow()->view()->frameCount(), frames);
    QCOMPARE(progress->geometryWindow()->view()->currentFrame(), frame);
}

// 37 steps of 10°, a second or so on an idle core: held still at the third step or
// later, the tab shows that step and the frames written by then; once the job has
// ended, all 37 against the dihedral measured in each.
void TestScanTabRealXtb::butaneFollowedThenEnded()
{
    ConstraintSet set;
    set.constraints << ConstrainedCoordinate{InternalCoordinate{{1, 2, 3, 4}}, 60.0};
    set.forceConstant = 1.0;
    set.scans << CoordinateScan{0, 0.0, 360.0, 37};
    const QString command = constraintjobs::prepare(
        folder->path(), xtbruns::file(QStringLiteral("scan_butane_dihedral"), "butane.xyz"),
        QStringLiteral("butane.xyz"), optimization, controlBlocks(set));
    QVERIFY(!command.isEmpty());
    JobModel model;
    const JobRecord running = scanJob(folder->path(), reportJob, "butane.xyz", JobState::Running);
    model.adopt(running, nullptr);
    JobProgressWindow progress(running, &model, f->dialogs);
    progress.resize(1200, 600);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));

    const std::unique_ptr<QProcess> xtb = constraintjobs::start(folder->path(), command);
    QVERIFY(xtb->waitForStarted());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return scanStepOf(folder->path()).value_or(0) >= 3 ||
                   xtb->state() == QProcess::NotRunning;
        },
        600000));
    QVERIFY(::kill(pid_t(xtb->processId()), SIGSTOP) == 0);
    QVERIFY2(xtb->state() == QProcess::Running, "xtb ended before it could be held at a step");
    const int step = *scanStepOf(folder->path());
    const int frames = framesIn(folder->path());
    QVERIFY2(frames == step - 1 || frames == step,
             qPrintable(QStringLiteral("step %1, %2 frames").arg(step).arg(frames)));
    QVERIFY(openScanTab(&progress, frames));
    QTRY_COMPARE(lineOf(&progress, "scanProgressLine"),
                 QStringLiteral("step %1 of 37 · %2 of 37 frames so far").arg(step).arg(frames));
    QCOMPARE(pointsOf(scanChart(&progress), "ΔE").size(), frames);
    QCOMPARE(scanTable(&progress)->model()->rowCount(), frames);

    QVERIFY(::kill(pid_t(xtb->processId()), SIGCONT) == 0);
    QVERIFY(xtb->waitForFinished(600000));
    QCOMPARE(xtb->exitStatus(), QProcess::NormalExit);
    QCOMPARE(xtb->exitCode(), 0);
    model.markEnded(running.request.id, JobOutcome::fromWaitStatus(0));
    QVERIFY(openScanTab(&progress, 37));
    QTRY_COMPARE(lineOf(&progress, "scanProgressLine"), QString());
    const QVector<QPointF> line = pointsOf(scanChart(&progress), "ΔE");
    QCOMPARE(line.size(), 37);
    for (int i = 0; i < 37; ++i)
        QVERIFY2(std::fabs(line[i].x() - 10.0 * i) < 1.0,
                 qPrintable(QStringLiteral("frame %1 at %2°").arg(i + 1).arg(line[i].x())));
    const ScanProfile &profile = scanTab(&progress)->profile();
    QVERIFY(profile.lowest);
    QCOMPARE(profile.points[*profile.lowest].requested[0], 180.0);
    QCOMPARE(line[*profile.lowest].y(), 0.0);
    for (const int gauche : {6, 30})
        QVERIFY2(std::fabs(line[gauche].y() - 0.68) < 0.2,
                 qPrintable(QString::number(line[gauche].y())));
    for (const int syn : {0, 36})
        QVERIFY2(std::fabs(line[syn].y() - 4.95) < 0.3, qPrintable(QString::number(line[syn].y())));
    QTRY_VERIFY(showGeometryButton(&progress)->isEnabled());
    QCOMPARE(showGeometryButton(&progress)->toolTip(),
             "Shows " + folder->path() + "/xtbscan.log in a window of its own.");
}

QTEST_MAIN(TestScanTabRealXtb)
#include "tst_scan_tab_real_xtb.moc"
