// A relaxed scan's frames and its profile: what xtb asks of each frame in a sequential
// and a concerted scan; the frames of xtbscan.log as xtb wrote them, and as far as they
// are complete while it writes; and the profile of the real butane scan against the
// dihedral measured in each frame.

#include "constraints/constrained.h"
#include "constraints/scan_profile.h"
#include "support/case_folder.h"
#include "support/xtb_runs.h"

#include <QtTest>

#include <cmath>

namespace {

const QString butaneRun = QStringLiteral("scan_butane_dihedral");

// Water's O-H held at 0.95 Å and its angle at 100°, both scanned in three steps.
ConstraintSet waterScans(ScanMode mode)
{
    // The first number of a CoordinateScan is the index of its constraint in set.constraints,
    // counted from 0, where input.inp counts from 1. The order of the two constraints therefore
    // decides that the first scan moves the distance and the second the angle.
    ConstraintSet set;
    set.constraints << constrained({1, 2}, 0.95) << constrained({2, 1, 3}, 100.0);
    set.scans << CoordinateScan{0, 0.9, 1.1, 3} << CoordinateScan{1, 100.0, 120.0, 3};
    set.scanMode = mode;
    return set;
}

// The butane run's folder copied, with its xtbscan.log cut to `logBytes` bytes.
bool copyButane(const CaseFolder &folder, qsizetype logBytes = -1)
{
    for (const char *name : {"butane.xyz", "input.inp", "job.out", "xtbopt.xyz"})
        if (!folder.write(QLatin1String(name), xtbruns::file(butaneRun, QLatin1String(name))))
            return false;
    const QByteArray log = xtbruns::file(butaneRun, QStringLiteral("xtbscan.log"));
    // Only a negative count means the whole log; 0 is a real length and writes an empty file.
    return folder.write(QStringLiteral("xtbscan.log"), logBytes < 0 ? log : log.left(logBytes));
}

// QVERIFY leaves a function with a bare return, which one that returns a value cannot use, so a
// failed read ends the program through qFatal with its reason. The flag stays false, as nothing
// here cancels the read.
ScanResults butaneResults(const CaseFolder &folder)
{
    const std::atomic<bool> stop{false};
    Result<ScanResults> read = readScanResults(folder.path(), QStringLiteral("butane.xyz"), stop);
    if (const QString *why = errorOf(read))
        qFatal("the butane scan does not read: %s", qPrintable(*why));
    return std::get<ScanResults>(std::move(read));
}

} // namespace

// The first tests work out plans and starting targets from sets built in memory. The others fill a
// CaseFolder of their own and call readScanResults, which has two ways to object: an error when
// input and log do not fit together, and a result with its `problem` set when the log is absent or
// cut short.
class TestScanProfile : public QObject
{
    Q_OBJECT
  private slots:
    void plannedFrames_data();
    void plannedFrames();
    void valueOfTheStructure();
    void beforeTheFirstFrame();
    void butaneProfile();
    void lastFrameBeingWritten_data();
    void lastFrameBeingWritten();
    void logThatIsNotTheScans_data();
    void logThatIsNotTheScans();
    void csv();
};

void TestScanProfile::plannedFrames_data()
{
    // The mode passes through the table as an int and is cast back in the test, so the enum needs
    // no meta type.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<QVector<double>>>("targets"); // per frame: distance, angle

    // The first scan with the angle at its target, then the angle with the distance held
    // at its last value: six frames, as xtb 6.5.1 writes them.
    QTest::newRow("sequential") << int(ScanMode::Sequential)
                                << QVector<QVector<double>>{{0.9, 100}, {1.0, 100}, {1.1, 100},
                                                            {1.1, 100}, {1.1, 110}, {1.1, 120}};
    // Both scans advance together, which makes 3 frames and not 3 + 3 = 6. The middle frame has
    // 0.9 + 0.1 = 1.0 and 100 + 10 = 110.
    QTest::newRow("concerted") << int(ScanMode::Concerted)
                               << QVector<QVector<double>>{{0.9, 100}, {1.0, 110}, {1.1, 120}};
}

void TestScanProfile::plannedFrames()
{
    QFETCH(int, mode);
    QFETCH(QVector<QVector<double>>, targets);
    // The second argument is where each constraint starts. The angle's 100.0 holds through the
    // first three sequential frames; the distance's 0.95 appears in no frame, because its own scan
    // begins at 0.9 in the first one.
    const ScanPlan plan(waterScans(ScanMode(mode)), {0.95, 100.0});
    QCOMPARE(plan.frameCount(), qint64(targets.size()));
    for (int frame = 0; frame < targets.size(); ++frame) {
        const QVector<double> at = plan.targetsAt(frame);
        // Checked before the loop, which indexes both values.
        QCOMPARE(at.size(), 2);
        for (int i = 0; i < 2; ++i)
            QVERIFY2(std::fabs(at[i] - targets[frame][i]) < 1e-12,
                     qPrintable(QStringLiteral("frame %1: %2").arg(frame).arg(at[i])));
    }
    // The step number is printed as it is passed, counted from 1: "step 3 of 6" for the sequential
    // scan, "step 3 of 3" for the concerted one.
    QCOMPARE(scanStepText(3, plan.frameCount()),
             QStringLiteral("step 3 of %1").arg(targets.size()));
}

// "auto" is the value in the structure xtb starts from.
void TestScanProfile::valueOfTheStructure()
{
    ConstraintSet set;
    // The distance has no target and is measured: atoms 1 and 2 lie 1.5 apart along z. The
    // dihedral has one, so 60.0 stays although these four positions form a right angle.
    set.constraints << constrained({1, 2}) << constrained({1, 2, 3, 4}, 60.0);
    const QVector<Position> start{{0, 0, 0}, {0, 0, 1.5}, {1, 0, 1.5}, {1, 1, 1.5}};
    const Result<QVector<double>> targets = startTargets(set, start);
    QVERIFY(!errorOf(targets));
    QCOMPARE(std::get<QVector<double>>(targets), (QVector<double>{1.5, 60.0}));
    // Constraints alone plan no frames, however many there are.
    QCOMPARE(ScanPlan(set, std::get<QVector<double>>(targets)).frameCount(), qint64(0));
    // Atoms count from 1, so 5 is the first number beyond the four positions. The error names the
    // coordinate as well, since a set can hold several.
    set.constraints << constrained({1, 5});
    QCOMPARE(errorOf(startTargets(set, start)) ? *errorOf(startTargets(set, start)) : QString(),
             QStringLiteral("distance 1,5: the structure has 4 atoms"));
}

// No xtbscan.log yet, as before a scan's first step ends: the scan as planned, with
// where each coordinate is held until its scan moves it, "auto" as in the structure.
void TestScanProfile::beforeTheFirstFrame()
{
    CaseFolder folder;
    QVERIFY(
        folder.write(QStringLiteral("water.xyz"), "3\nwater\nO 0 0 0\nH 0 0 0.96\nH 0.96 0 0\n"));
    QVERIFY(folder.write(QStringLiteral("input.inp"),
                         "$constrain\n   distance: 1,2,0.95\n   angle: 2,1,3,auto\n$scan\n"
                         "   mode=sequential\n   1: 0.9,1.1,3\n   2: 100.0,120.0,4\n$end\n"));
    const std::atomic<bool> stop{false};
    const Result<ScanResults> read =
        readScanResults(folder.path(), QStringLiteral("water.xyz"), stop);
    QVERIFY2(!errorOf(read), qPrintable(errorOf(read) ? *errorOf(read) : QString()));
    const ScanResults &results = std::get<ScanResults>(read);
    // An absent log is not an error of the read: the result comes back with `log` empty and the
    // reason in `problem`, so the planned scan can still be shown.
    QVERIFY(!results.log);
    QVERIFY(results.problem.startsWith(QStringLiteral("xtbscan.log: ")));
    const ScanProfile &profile = results.profile;
    QCOMPARE(profile.scanned, (QVector<InternalCoordinate>{InternalCoordinate{{1, 2}},
                                                           InternalCoordinate{{2, 1, 3}}}));
    QCOMPARE(profile.scans, (QVector<CoordinateScan>{{0, 0.9, 1.1, 3}, {1, 100.0, 120.0, 4}}));
    QCOMPARE(profile.startTargets.size(), 2);
    QCOMPARE(profile.startTargets[0], 0.95);
    // Seen from the oxygen, one hydrogen lies along z and the other along x, so "auto" measures
    // 90°. The distance keeps its given 0.95 even though the structure has 0.96.
    QVERIFY(std::fabs(profile.startTargets[1] - 90.0) < 1e-9);
    QCOMPARE(profile.mode, ScanMode::Sequential);
    // One scan after the other: 3 + 4 = 7.
    QCOMPARE(profile.plannedFrames, qint64(7));
    QVERIFY(profile.points.isEmpty());
    QVERIFY(!profile.lowest);
}

// The real run: 13 frames; the dihedral measured in each follows 0° to 360° in 30° steps
// to within 1°, in the turn of the scan; anti is lowest, gauche 0.68 and syn 4.95
// kcal/mol above it.
void TestScanProfile::butaneProfile()
{
    CaseFolder folder;
    QVERIFY(copyButane(folder));
    const ScanResults results = butaneResults(folder);
    QCOMPARE(results.problem, QString());
    QVERIFY(results.log);
    QCOMPARE(results.log->frameCount(), 13);
    const ScanProfile &profile = results.profile;
    QCOMPARE(profile.scanned, (QVector<InternalCoordinate>{InternalCoordinate{{1, 2, 3, 4}}}));
    QCOMPARE(profile.scans, (QVector<CoordinateScan>{{0, 0.0, 360.0, 13}}));
    // This is the constraint's own target from input.inp, not the scan's first value, which is
    // 0.0.
    QCOMPARE(profile.startTargets, QVector<double>{60.0});
    QCOMPARE(profile.plannedFrames, qint64(13));
    QCOMPARE(profile.points.size(), 13);
    for (int i = 0; i < 13; ++i) {
        const ScanPoint &point = profile.points[i];
        QCOMPARE(point.frame, i);
        // 13 values from 0 to 360 leave 12 gaps, so each step is 360 / 12 = 30°.
        QCOMPARE(point.requested, QVector<double>{30.0 * i});
        // Positions give a dihedral only up to full turns: the 240° asked of frame 8 could as well
        // read -120°. The profile has to report the value in the turn of the request, or this
        // check would be off by 360.
        QVERIFY2(std::fabs(point.measured[0] - 30.0 * i) < 1.0,
                 qPrintable(QStringLiteral("frame %1 measures %2").arg(i).arg(point.measured[0])));
        QVERIFY(point.energy && point.deltaE);
    }
    // Measured, not asked: frame 2 of the run measures 30.55°.
    QVERIFY(std::fabs(profile.points[1].measured[0] - 30.5524) < 1e-3);
    // An index counted from 0: frame 6 asks for 6 × 30 = 180°, the anti form.
    QCOMPARE(profile.lowest, std::optional<int>(6));
    QCOMPARE(*profile.points[6].deltaE, 0.0);
    QCOMPARE(*profile.points[6].energy, -13.665126986952);
    QVERIFY(std::fabs(*profile.points[2].deltaE - 0.684) < 1e-3);
    QVERIFY(std::fabs(*profile.points[0].deltaE - 4.946) < 1e-3);
    QVERIFY(std::fabs(*profile.points[4].deltaE - 2.567) < 1e-3);
    // The energy above the lowest frame, turned from hartree into kcal/mol: 0.0045025 × 627.5095
    // is about 2.825. The lowest frame itself gives exactly 0.
    QCOMPARE(*profile.points[1].deltaE, (-13.660624477250 - -13.665126986952) * 627.5094740631);
}

void TestScanProfile::lastFrameBeingWritten_data()
{
    QTest::addColumn<int>("cutInFrame13"); // bytes of the last frame that are there
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("problem");
    QTest::newRow("its count line alone") << 3 << 12
                                          << "xtbscan.log: the text ends inside frame 13, after 0 "
                                             "of its 14 atoms";
    QTest::newRow("halfway through an atom's line")
        << 200 << 12 << "xtbscan.log: the text ends inside frame 13, after 2 of its 14 atoms";
    // With no byte of frame 13 the log ends cleanly after frame 12, so there is nothing to report,
    // although the plan still counts 13.
    QTest::newRow("not yet begun") << 0 << 12 << "";
}

void TestScanProfile::lastFrameBeingWritten()
{
    QFETCH(int, cutInFrame13);
    QFETCH(int, points);
    QFETCH(QString, problem);
    const QByteArray log = xtbruns::file(butaneRun, QStringLiteral("xtbscan.log"));
    int frame13 = 0;
    // Steps over 12 × 16 = 192 line feeds to the byte where frame 13 begins. The 16 lines are the
    // atom count, the comment and 14 atoms. The log must hold those 12 frames: indexOf gives -1
    // when it finds nothing, and the search would start again from 0.
    for (int frame = 0; frame < 12; ++frame) // 16 lines a frame
        for (int line = 0; line < 16; ++line)
            frame13 = log.indexOf('\n', frame13) + 1;
    CaseFolder folder;
    QVERIFY(copyButane(folder, frame13 + cutInFrame13));
    const ScanResults results = butaneResults(folder);
    QCOMPARE(results.problem, problem);
    // The unfinished frame gives no point, while the 12 whole ones before it stay usable.
    QCOMPARE(results.profile.points.size(), points);
    QCOMPARE(results.profile.plannedFrames, qint64(13));
    // Frame 6 lies well before the cut, so the lowest point is the same as in the finished run.
    QCOMPARE(results.profile.lowest, std::optional<int>(6));
}

void TestScanProfile::logThatIsNotTheScans_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("problem");
    const QByteArray log = xtbruns::file(butaneRun, QStringLiteral("xtbscan.log"));
    // The input asks for 12 values and the log has 13. Fewer frames than planned is a scan still
    // under way; more cannot come from this input.
    QTest::newRow("more frames than the scan has")
        << QByteArray("$constrain\n   dihedral: 1,2,3,4,60.0\n$scan\n   1: 0.0,360.0,12\n$end\n")
        << log << "xtbscan.log has 13 frames where the scan has 12";
    // A well-formed frame, so that only the atom count, 5 against 14, can be the reason for the
    // refusal.
    QByteArray methane = "5\n energy: -4.17 xtb: 6.5.1 (unknown)\nC 0 0 0\nH 0 0 1\nH 0 1 0\n"
                         "H 1 0 0\nH 1 1 1\n";
    QTest::newRow("frames of another molecule")
        << xtbruns::file(butaneRun, QStringLiteral("input.inp")) << methane
        << "xtbscan.log: its frames have other atoms than the structure (5 atoms where it has 14)";
    QTest::newRow("no scan asked for")
        << QByteArray("$constrain\n   dihedral: 1,2,3,4,60.0\n$end\n") << log
        << "input.inp asks for no scan";
    // The expected message names the file, the coordinate and the structure's size, so that the
    // wrong 40 can be found in the input.
    QTest::newRow("an atom the structure does not have")
        << QByteArray("$constrain\n   dihedral: 1,2,3,40,60.0\n$scan\n   1: 0.0,360.0,13\n") << log
        << "input.inp: dihedral 1,2,3,40: the structure has 14 atoms";
}

void TestScanProfile::logThatIsNotTheScans()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, log);
    QFETCH(QString, problem);
    CaseFolder folder;
    // A folder that reads is copied first and then two of its files are replaced, so the refusal
    // can only come from the input or the log of the row.
    QVERIFY(copyButane(folder));
    QVERIFY(folder.write(QStringLiteral("input.inp"), input));
    QVERIFY(folder.write(QStringLiteral("xtbscan.log"), log));
    const std::atomic<bool> stop{false};
    const Result<ScanResults> read =
        readScanResults(folder.path(), QStringLiteral("butane.xyz"), stop);
    // Here the read itself fails, unlike with a log cut short: these frames cannot be matched with
    // the scan at all.
    QVERIFY(errorOf(read));
    QCOMPARE(*errorOf(read), problem);
}

void TestScanProfile::csv()
{
    CaseFolder folder;
    QVERIFY(copyButane(folder));
    const QList<QByteArray> rows = scanProfileCsv(butaneResults(folder).profile).split('\n');
    QCOMPARE(rows.size(), 15); // the header, 13 points, and the end of the last line
    // The coordinate's name contains commas, so its two headings are quoted; the rows below hold
    // numbers alone and can be split at each comma.
    QCOMPARE(rows[0], QByteArray("frame,\"dihedral 1,2,3,4 asked (deg)\","
                                 "\"dihedral 1,2,3,4 measured (deg)\",E (Eh),dE (kcal/mol)"));
    // Row 0 is the header, so row 7 is the point with index 6. The file counts frames from 1,
    // hence the "7" below.
    const QList<QByteArray> anti = rows[7].split(',');
    QCOMPARE(anti.size(), 5);
    QCOMPARE(anti[0], QByteArray("7"));
    // Round values are written without decimals, while the energy keeps all twelve of the log's.
    QCOMPARE(anti[1], QByteArray("180"));
    QVERIFY(std::fabs(anti[2].toDouble() - 179.9971) < 1e-3);
    QCOMPARE(anti[3], QByteArray("-13.665126986952"));
    QCOMPARE(anti[4], QByteArray("0"));
    QCOMPARE(rows[14], QByteArray());
}

QTEST_APPLESS_MAIN(TestScanProfile)
#include "tst_scan_profile.moc"
