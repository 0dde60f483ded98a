// What the scan tab says and draws of a relaxed scan: the line that says what its
// frames are, read from the control inputs a chemist writes (one coordinate, two one
// after the other or both at once, a target the structure gives); how far a running
// scan has come and what an ended one lacks; ΔE in bands of colour for the map; the
// point a click was near; and the table of the real butane scan.

#include "constraints/scan_profile.h"
#include "progress/scan_display.h"
#include "progress/scan_table_model.h"
#include "support/case_folder.h"
#include "support/xtb_runs.h"

#include <QtTest>

namespace {

// The folder of the real run, from which both the framesText row of the one dihedral and the table
// test read their files.
const QString butaneRun = QStringLiteral("scan_butane_dihedral");

// The scan of the control input over the structure (a file of tests/data), before any
// frame; the line that says why not.
Result<ScanProfile> plannedScan(const QByteArray &input, const QString &structure)
{
    // readScanResults() reads from a folder, so the structure and the control input must both lie
    // in this one before it is called.
    CaseFolder folder;
    QFile file(QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(structure));
    // The structure may be given with subfolders, but is copied under its bare name:
    // "xtb-reports/scan_butane_dihedral/butane.xyz" becomes "butane.xyz", the name the reader is
    // then given.
    const QString name = QFileInfo(structure).fileName();
    if (!file.open(QIODevice::ReadOnly) || !folder.write(name, file.readAll()) ||
        !folder.write(QStringLiteral("input.inp"), input))
        return QStringLiteral("cannot copy ") + structure;
    // Never set, so the read runs to its end.
    const std::atomic<bool> stop{false};
    Result<ScanResults> read = readScanResults(folder.path(), name, stop);
    // The error must be ruled out first: std::get below throws when the result holds the line that
    // says why not.
    if (const QString *why = errorOf(read))
        return *why;
    return std::get<ScanResults>(std::move(read)).profile;
}

// A profile of `planned` frames of which those with the ΔE given are there; NaN: a
// frame without an energy.
ScanProfile profileOf(const QVector<double> &deltaEs, qint64 planned)
{
    ScanProfile profile;
    // One scanned coordinate, so each point below gets exactly one requested and one measured
    // value.
    profile.scanned << InternalCoordinate{{1, 2}};
    profile.plannedFrames = planned;
    for (int i = 0; i < deltaEs.size(); ++i) {
        ScanPoint point;
        point.frame = i;
        point.requested << 1.0;
        point.measured << 1.0;
        // A frame without an energy leaves both fields unset but is still appended, so that a
        // point's index stays its index in deltaEs, which the expected bands count on.
        if (!qIsNaN(deltaEs[i])) {
            // kcal/mol turned into Eh above an arbitrary lowest energy of -5: a ΔE of 5 gives
            // about -4.99203 Eh.
            point.energy = -5 + deltaEs[i] / 627.5094740631;
            point.deltaE = deltaEs[i];
        }
        profile.points << point;
    }
    return profile;
}

// Each scan line names its constraint by its place in $constrain: 1 is the distance, 2 the angle.
// A row replaces %1 with the mode in a copy; three steps each make 6 frames when sequential and 3
// when concerted.
const QByteArray waterScans = "$constrain\n   force constant=1.0\n   distance: 1,2,0.95\n"
                              "   angle: 2,1,3,100.0\n$scan\n   mode=%1\n   1: 0.9,1.1,3\n"
                              "   2: 100.0,120.0,3\n$end\n";

} // namespace

// What a row expects of one EnergyBand: its edges in kcal/mol and the indexes, from 0, of the
// profile's points in it.
struct Band
{
    double low;
    double high;
    QVector<int> points;
};

// Needed before QVector<Band> can be a column of test data, and must stand outside any namespace.
Q_DECLARE_METATYPE(QVector<Band>)

class TestScanDisplay : public QObject
{
    Q_OBJECT
  private slots:
    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row
    // it made.
    void framesText_data();
    void framesText();
    void progressText_data();
    void progressText();
    void bandsOfEnergy_data();
    void bandsOfEnergy();
    void pointNearAClick_data();
    void pointNearAClick();
    void tableOfTheButaneScan();
};

void TestScanDisplay::framesText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("structure"); // of tests/data
    QTest::addColumn<QString>("text");
    QTest::newRow("one dihedral")
        << xtbruns::file(butaneRun, QStringLiteral("input.inp"))
        << "xtb-reports/scan_butane_dihedral/butane.xyz"
        << "13 frames: dihedral 1,2,3,4 asked from 0.00° to 360.00°. ΔE is drawn against the "
           "dihedral measured in each frame.";
    // The distance is held at 1.100, where its own scan ended, and not at the 0.95 of $constrain;
    // the angle, not yet scanned in frames 1–3, is held at its constraint of 100.
    QTest::newRow("two, one after the other: each held where the other leaves it")
        << QByteArray(waterScans).replace("%1", "sequential") << "water.xyz"
        << "6 frames, one scan after the other: frames 1–3 take distance 1,2 from 0.900 Å to "
           "1.100 Å with angle 2,1,3 held at 100.00°, frames 4–6 angle 2,1,3 from 100.00° to "
           "120.00° with distance 1,2 held at 1.100 Å. They lie on two lines through the plane, "
           "not on a grid: the map shows each frame where its coordinates were measured.";
    // The two scans share their three steps, so the frames add up to 3 and not 6, and no
    // coordinate is named as held.
    QTest::newRow("two at once")
        << QByteArray(waterScans).replace("%1", "concerted") << "water.xyz"
        << "3 frames, both at once: distance 1,2 from 0.900 Å to 1.100 Å and angle 2,1,3 from "
           "100.00° to 120.00°, step for step. They lie on one line through the plane, not on a "
           "grid: the map shows each frame where its coordinates were measured.";
    // Water's angle as tests/data gives it, 2·atan(0.7572/0.5865).
    QTest::newRow("the second held where the structure has it")
        << QByteArray("$constrain\n   distance: 1,2,0.95\n   angle: 2,1,3,auto\n$scan\n"
                      "   1: 0.9,1.1,2\n   2: 100.0,120.0,3\n$end\n")
        << "water.xyz"
        << "5 frames, one scan after the other: frames 1–2 take distance 1,2 from 0.900 Å to "
           "1.100 Å with angle 2,1,3 held at 104.48°, frames 3–5 angle 2,1,3 from 100.00° to "
           "120.00° with distance 1,2 held at 1.100 Å. They lie on two lines through the plane, "
           "not on a grid: the map shows each frame where its coordinates were measured.";
}

void TestScanDisplay::framesText()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, structure);
    QFETCH(QString, text);
    const Result<ScanProfile> profile = plannedScan(input, structure);
    // The message may be built even when the check holds, so the pointer is tested before it is
    // dereferenced. A failure returns here, before std::get.
    QVERIFY2(!errorOf(profile), qPrintable(errorOf(profile) ? *errorOf(profile) : QString()));
    QCOMPARE(scanFramesText(std::get<ScanProfile>(profile)), text);
}

void TestScanDisplay::progressText_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("planned");
    QTest::addColumn<int>("step"); // 0: none said yet
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("text");
    // The step under way is one ahead of the frames written: step 5 runs while 4 frames are there.
    QTest::newRow("running, at its fifth step")
        << 4 << 13 << 5 << true << "step 5 of 13 · 4 of 13 frames so far";
    QTest::newRow("running, the last frame written")
        << 13 << 13 << 13 << true << "step 13 of 13 · 13 of 13 frames so far";
    QTest::newRow("running, before the report says a step")
        << 0 << 6 << 0 << true << "0 of 6 frames so far";
    QTest::newRow("ended with every frame") << 13 << 13 << 13 << false << "";
    // Once the scan has ended the step is left out of the line, though the report reached 9; only
    // the frames count.
    QTest::newRow("ended early") << 8 << 13 << 9 << false
                                 << "8 of 13 frames: the scan ended before its last step";
}

void TestScanDisplay::progressText()
{
    QFETCH(int, frames);
    QFETCH(int, planned);
    QFETCH(int, step);
    QFETCH(bool, running);
    QFETCH(QString, text);
    // Only the number of frames matters here, so every ΔE is 0.
    const ScanProfile profile = profileOf(QVector<double>(frames, 0.0), planned);
    QCOMPARE(scanProgressText(profile, step ? std::optional<int>(step) : std::nullopt, running),
             text);
}

void TestScanDisplay::bandsOfEnergy_data()
{
    const double none = qQNaN();
    QTest::addColumn<QVector<double>>("deltaEs");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<Band>>("bands");
    // The width is 5 / 5 = 1. A value on an edge belongs to the band above it, so 1.0 goes to the
    // second; 5.0 has no band above and joins 4.2 in the last. Bands without points stay in the
    // list.
    QTest::newRow("five bands of 1 kcal/mol, the highest in the last")
        << QVector<double>{0, 0.99, 1.0, 4.2, 5.0} << 5
        << QVector<Band>{{0, 1, {0, 1}}, {1, 2, {2}}, {2, 3, {}}, {3, 4, {}}, {4, 5, {3, 4}}};
    // The width is 7.5 / 3 = 2.5, so frame 0, at 2.5, lies on an edge and goes to the middle band.
    QTest::newRow("concerted water's three frames in three bands")
        << QVector<double>{2.5, 0, 7.5} << 3
        << QVector<Band>{{0, 2.5, {1}}, {2.5, 5, {0}}, {5, 7.5, {2}}};
    // The last band holds index 2, not 1: the frame left out still counts in the numbering.
    QTest::newRow("a frame without an energy is in no band")
        << QVector<double>{0, none, 2} << 2 << QVector<Band>{{0, 1, {0}}, {1, 2, {2}}};
    // With no spread the bands would have no width, so a single one from 0 to 0 takes all points,
    // whatever count asks.
    QTest::newRow("every frame as low: one band")
        << QVector<double>{0, 0} << 5 << QVector<Band>{{0, 0, {0, 1}}};
    QTest::newRow("no energy at all: no band") << QVector<double>{none} << 5 << QVector<Band>{};
}

void TestScanDisplay::bandsOfEnergy()
{
    QFETCH(QVector<double>, deltaEs);
    QFETCH(int, count);
    QFETCH(QVector<Band>, bands);
    const QVector<EnergyBand> made = energyBands(profileOf(deltaEs, deltaEs.size()), count);
    // Checked before the loop, which indexes both lists.
    QCOMPARE(made.size(), bands.size());
    for (int i = 0; i < bands.size(); ++i) {
        // The edges are computed, so they are compared within an absolute tolerance, which also
        // works at 0, where a relative one does not.
        QVERIFY2(qAbs(made[i].low - bands[i].low) < 1e-12, qPrintable(QString::number(i)));
        QVERIFY2(qAbs(made[i].high - bands[i].high) < 1e-12, qPrintable(QString::number(i)));
        QCOMPARE(made[i].points, bands[i].points);
    }
    // last() needs a list that is not empty. In the first row the name is "ΔE 4.00–5.00 kcal/mol".
    if (!made.isEmpty())
        QCOMPARE(made.last().name(), QStringLiteral("ΔE %1–%2 kcal/mol")
                                         .arg(QString::number(bands.last().low, 'f', 2),
                                              QString::number(bands.last().high, 'f', 2)));
}

void TestScanDisplay::pointNearAClick_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPointF>("perPixel");
    QTest::addColumn<int>("point");
    // Dihedrals against ΔE: 1° and 0.01 kcal/mol a pixel.
    const QPointF perPixel(1, 0.01);
    QTest::newRow("on a point") << QPointF(180, 0) << perPixel << 2;
    QTest::newRow("8 pixels right of it") << QPointF(188, 0) << perPixel << 2;
    // 0.11 kcal/mol at 0.01 a pixel is 11 pixels, just beyond the reach of 10.
    QTest::newRow("11 pixels above it: none") << QPointF(180, 0.11) << perPixel << -1;
    // Point 1 at (90, 0.7) is 4 pixels across and 5 up, about 6.4 in all.
    QTest::newRow("between two: the nearer") << QPointF(86, 0.65) << perPixel << 1;
    QTest::newRow("the same spot twice: the first frame") << QPointF(300, 0.7) << perPixel << 3;
    // The click is right on point 2, yet with no units per pixel a distance in pixels cannot be
    // had.
    QTest::newRow("a plot of no size: none") << QPointF(180, 0) << QPointF(0, 0) << -1;
}

void TestScanDisplay::pointNearAClick()
{
    QFETCH(QPointF, at);
    QFETCH(QPointF, perPixel);
    QFETCH(int, point);
    const QVector<QPointF> points{{0, 4.95}, {90, 0.7}, {180, 0}, {300, 0.7}, {300, 0.7}};
    // The reach of 10 is in pixels; the answer is an index into points, or -1.
    QCOMPARE(pointNear(points, at, perPixel, 10), point);
}

// Per frame as asked and as measured, E and ΔE, rounded as the chemist reads them.
void TestScanDisplay::tableOfTheButaneScan()
{
    CaseFolder folder;
    for (const char *name : {"butane.xyz", "input.inp", "xtbscan.log"})
        QVERIFY(folder.write(QLatin1String(name), xtbruns::file(butaneRun, QLatin1String(name))));
    const std::atomic<bool> stop{false};
    const Result<ScanResults> read =
        readScanResults(folder.path(), QStringLiteral("butane.xyz"), stop);
    QVERIFY(!errorOf(read));
    ScanTableModel model;
    model.setProfile(std::get<ScanResults>(read).profile);
    QCOMPARE(model.rowCount(), 13);
    // The frame, E and ΔE, and two columns, asked and measured, for the one scanned coordinate.
    QCOMPARE(model.columnCount(), 5);
    QStringList header;
    for (int column = 0; column < model.columnCount(); ++column)
        header << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(header, (QStringList{"Frame", "dihedral 1,2,3,4\nasked (°)",
                                  "dihedral 1,2,3,4\nmeasured (°)", "E\n(Eh)", "ΔE\n(kcal/mol)"}));
    const auto row = [&model](int i) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.data(model.index(i, column)).toString();
        return cells;
    };
    // Rows count from 0 and frames from 1. ΔE is taken from the lowest frame, row 6: (-13.660624 +
    // 13.665127) × 627.5095 ≈ 2.83.
    QCOMPARE(row(1), (QStringList{"2", "30.00", "30.55", "-13.660624", "2.83"}));
    QCOMPARE(row(6), (QStringList{"7", "180.00", "180.00", "-13.665127", "0.00"}));
    QCOMPARE(model.data(model.index(6, 4), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    // Row 13 is one past the last and must give an invalid value.
    QVERIFY(!model.data(model.index(13, 0)).isValid());
}

// Makes no application object, so tests here cannot rely on one. The include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestScanDisplay)
#include "tst_scan_display.moc"
