// The IR spectrum of a frequency job as its tab draws it: the sticks of real
// vibspectrum files, with their g98.out modes and without translations, rotations and
// imaginary modes; the broadened curve, whose bands peak where their sticks are and
// whose area is the sum of the intensities; the sticks kept per pixel column, the
// stick a click is near, the CSV export, and what a job folder gives the tab.

#include "progress/ir_spectrum.h"
#include "results/job_folder_results.h"
#include "results/vibration_files.h"
#include "support/large_files.h"
#include "support/pipe_in_place.h"
#include "support/xtb_runs.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(LineShape)

namespace {

IrSticks sticksOfRun(const QString &run)
{
    const Result<QVector<SpectrumLine>> lines =
        readVibSpectrum(xtbruns::file(run, QStringLiteral("vibspectrum")));
    if (errorOf(lines))
        qFatal("the vibspectrum of %s does not read", qPrintable(run));
    return irSticks(std::get<QVector<SpectrumLine>>(lines));
}

QVector<NormalMode> modesOfRun(const QString &run)
{
    const Result<VibrationalModes> modes =
        readG98Modes(xtbruns::file(run, QStringLiteral("g98.out")));
    if (errorOf(modes))
        qFatal("the g98.out of %s does not read", qPrintable(run));
    return std::get<VibrationalModes>(modes).modes;
}

QVector<IrStick> sticksAt(const QVector<double> &wavenumbers, const QVector<double> &intensities)
{
    QVector<IrStick> sticks;
    for (int i = 0; i < wavenumbers.size(); ++i)
        sticks.append({i + 7, wavenumbers[i], intensities[i], i});
    return sticks;
}

// The area under the points, by trapezoids.
double areaUnder(const QVector<double> &xs, const QVector<double> &ys)
{
    double area = 0;
    for (int i = 1; i < xs.size(); ++i)
        area += (xs[i] - xs[i - 1]) * (ys[i] + ys[i - 1]) / 2;
    return area;
}

// A vibspectrum of a linear molecule as xtb writes it: five modes at 0.00 first.
const QByteArray linearSpectrum = "$vibrational spectrum\n"
                                  "#  mode     symmetry     wave number   IR intensity\n"
                                  "     1                      -0.00         0.00000        -  -\n"
                                  "     2                       0.00         0.00000        -  -\n"
                                  "     3                       0.00         0.00000        -  -\n"
                                  "     4                       0.00         0.00000        -  -\n"
                                  "     5                       0.00         0.00000        -  -\n"
                                  "     6        a            612.40        31.20000      YES YES\n"
                                  "     7        a            612.40        31.20000      YES YES\n"
                                  "     8        a           1380.12         0.00000       -  YES\n"
                                  "     9        a           2420.51       560.31000      YES  -\n"
                                  "$end\n";

} // namespace

class TestIrSpectrum : public QObject
{
    Q_OBJECT
  private slots:
    void sticksOfRealRuns_data();
    void sticksOfRealRuns();
    void linearMoleculePairsEveryMode();
    void modesThatDoNotMatchAreNotPaired();
    void bandsPeakAtTheirSticks_data();
    void bandsPeakAtTheirSticks();
    void areaIsTheSumOfTheIntensities_data();
    void areaIsTheSumOfTheIntensities();
    void curvePlacesHoldEveryStick();
    void tallestStickPerColumn();
    void stickNearAClick_data();
    void stickNearAClick();
    void csvHoldsTheCurveAndTheSticks();
    void whatAFolderGivesTheTab_data();
    void whatAFolderGivesTheTab();
};

void TestIrSpectrum::sticksOfRealRuns_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("sticks");
    QTest::addColumn<QVector<double>>("imaginary");
    QTest::addColumn<QVector<double>>("first"); // mode, wavenumber, intensity, normal mode
    QTest::addColumn<QVector<double>>("last");

    QTest::newRow("water --hess") << "hess_water" << 3 << QVector<double>{}
                                  << QVector<double>{7, 1558.92, 133.04902, 0}
                                  << QVector<double>{9, 3678.27, 5.93003, 2};
    // The imaginary mode is g98.out's first, so the real ones are its second onwards.
    QTest::newRow("eclipsed ethanol, one imaginary mode")
        << "hess_imaginary_ethanol_eclipsed" << 20 << QVector<double>{-207.95}
        << QVector<double>{8, 309.01, 164.53914, 1} << QVector<double>{27, 3570.63, 5.27695, 20};
}

void TestIrSpectrum::sticksOfRealRuns()
{
    QFETCH(QString, run);
    QFETCH(int, sticks);
    QFETCH(QVector<double>, imaginary);
    QFETCH(QVector<double>, first);
    QFETCH(QVector<double>, last);
    const IrSticks read = sticksOfRun(run);
    QCOMPARE(read.sticks.size(), sticks);
    QCOMPARE(read.imaginary, imaginary);
    const QVector<int> paired = normalModesOf(read.sticks, modesOfRun(run));
    for (const auto &[i, expected] : {std::pair(0, first), std::pair(sticks - 1, last)}) {
        QCOMPARE(read.sticks[i].mode, int(expected[0]));
        QCOMPARE(read.sticks[i].wavenumber, expected[1]);
        QCOMPARE(read.sticks[i].intensity, expected[2]);
        QCOMPARE(paired[i], int(expected[3]));
    }
    // Every stick has its mode, of its wavenumber.
    QVERIFY(!paired.contains(-1));
    for (int i = 1; i < read.sticks.size(); ++i)
        QVERIFY(read.sticks[i].wavenumber >= read.sticks[i - 1].wavenumber);
}

// Five translations and rotations, a degenerate pair of bends: each stick has its own
// mode, the two bends one each, in order.
void TestIrSpectrum::linearMoleculePairsEveryMode()
{
    const auto lines = std::get<QVector<SpectrumLine>>(readVibSpectrum(linearSpectrum));
    QVector<NormalMode> modes;
    for (const double wavenumber : {612.4019, 612.4021, 1380.1187, 2420.5099})
        modes.append({wavenumber, std::nullopt, {}});
    const IrSticks read = irSticks(lines);
    QCOMPARE(read.sticks.size(), 4);
    QVERIFY(read.imaginary.isEmpty());
    QCOMPARE(normalModesOf(read.sticks, modes), (QVector<int>{0, 1, 2, 3}));
    QCOMPARE(read.sticks[3].intensity, 560.31);
}

// A g98.out of another run beside the vibspectrum, or none: no stick claims a mode
// that is not its own.
void TestIrSpectrum::modesThatDoNotMatchAreNotPaired()
{
    const auto lines = std::get<QVector<SpectrumLine>>(readVibSpectrum(linearSpectrum));
    QVector<NormalMode> others;
    for (const double wavenumber : {612.4, 700.0})
        others.append({wavenumber, std::nullopt, {}});
    const IrSticks read = irSticks(lines);
    QCOMPARE(normalModesOf(read.sticks, others), (QVector<int>{0, -1, -1, -1}));
    QCOMPARE(normalModesOf(read.sticks, {}), (QVector<int>{-1, -1, -1, -1}));
}

void TestIrSpectrum::bandsPeakAtTheirSticks_data()
{
    QTest::addColumn<LineShape>("shape");
    QTest::addColumn<double>("fwhm");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QVector<double>>("wavenumbers");
    QTest::addColumn<QVector<double>>("intensities");

    // Isolated: ten FWHM apart at least and within a factor of ten in height, so that
    // no band's wing moves another's top by more than 0.04 cm⁻¹; and more than 0.5
    // cm⁻¹ from the even places, scaled or not.
    const QVector<double> apart{414.1, 1041.7, 1733.21, 2951.3, 3563.4};
    const QVector<double> heights{3.2, 15.0, 1.5, 7.7, 12.0};
    for (const LineShape shape : {LineShape::Lorentzian, LineShape::Gaussian}) {
        const char *name = shape == LineShape::Lorentzian ? "Lorentzian" : "Gaussian";
        for (const double fwhm : {2.0, 20.0, 60.0})
            QTest::addRow("%s, FWHM %g", name, fwhm) << shape << fwhm << 1.0 << apart << heights;
        QTest::addRow("%s, scaled by 0.9613", name) << shape << 20.0 << 0.9613 << apart << heights;
    }
    const IrSticks water = sticksOfRun(QStringLiteral("hess_water"));
    QTest::newRow("water's bend, alone")
        << LineShape::Lorentzian << 20.0 << 1.0 << QVector<double>{water.sticks[0].wavenumber}
        << QVector<double>{water.sticks[0].intensity};
}

// The curve worked out as the chart does, on 1000 columns: its local maxima are the
// sticks' places, exactly.
void TestIrSpectrum::bandsPeakAtTheirSticks()
{
    QFETCH(LineShape, shape);
    QFETCH(double, fwhm);
    QFETCH(double, scale);
    QFETCH(QVector<double>, wavenumbers);
    QFETCH(QVector<double>, intensities);
    const QVector<IrStick> sticks = sticksAt(wavenumbers, intensities);
    const Broadening broadening{shape, fwhm, scale};
    const QVector<double> places = curvePlaces(sticks, broadening, 0, 4000, 1001);
    const QVector<double> curve = broadenedAt(sticks, broadening, places);
    QVector<double> maxima;
    for (int i = 1; i + 1 < places.size(); ++i)
        if (curve[i] > curve[i - 1] && curve[i] >= curve[i + 1])
            maxima << places[i];
    QVector<double> expected;
    for (const IrStick &stick : sticks)
        expected << scaledWavenumber(stick, broadening);
    QCOMPARE(maxima, expected);
    // A band's height is its intensity over its width: 2/(π FWHM) for a Lorentzian,
    // √(4 ln 2 / π) / FWHM for a Gaussian, the others' wings below 1 % of it.
    const double height = shape == LineShape::Lorentzian
                              ? 2 / (M_PI * fwhm)
                              : std::sqrt(4 * std::log(2.0) / M_PI) / fwhm;
    const int tallest =
        int(std::max_element(intensities.begin(), intensities.end()) - intensities.begin());
    const double top = curve[places.indexOf(expected[tallest])];
    QVERIFY2(std::abs(top / (height * intensities[tallest]) - 1) < 0.01,
             qPrintable(QString::number(top)));
}

void TestIrSpectrum::areaIsTheSumOfTheIntensities_data()
{
    QTest::addColumn<LineShape>("shape");
    QTest::addColumn<double>("fwhm");
    QTest::addColumn<QString>("run");
    for (const LineShape shape : {LineShape::Lorentzian, LineShape::Gaussian})
        for (const double fwhm : {5.0, 20.0, 100.0})
            for (const char *run : {"hess_water", "hess_imaginary_ethanol_eclipsed"})
                QTest::addRow("%s, %s, FWHM %g", run,
                              shape == LineShape::Lorentzian ? "Lorentzian" : "Gaussian", fwhm)
                    << shape << fwhm << QString::fromLatin1(run);
}

// Over the whole wavenumber line: from far below 0 to far above the highest band,
// where a Lorentzian's wings have left less than 0.1 % of its area.
void TestIrSpectrum::areaIsTheSumOfTheIntensities()
{
    QFETCH(LineShape, shape);
    QFETCH(double, fwhm);
    QFETCH(QString, run);
    const QVector<IrStick> sticks = sticksOfRun(run).sticks;
    const Broadening broadening{shape, fwhm, 1};
    const double reach = 700 * fwhm;
    const double from = -reach, to = 4000 + reach;
    // Ten places across every FWHM.
    const QVector<double> places =
        curvePlaces(sticks, broadening, from, to, int((to - from) / (fwhm / 10)) + 1);
    const double area = areaUnder(places, broadenedAt(sticks, broadening, places));
    double sum = 0;
    for (const IrStick &stick : sticks)
        sum += stick.intensity;
    QVERIFY2(std::abs(area / sum - 1) < 0.01,
             qPrintable(QStringLiteral("area %1, sum %2").arg(area).arg(sum)));
}

void TestIrSpectrum::curvePlacesHoldEveryStick()
{
    const QVector<IrStick> sticks = sticksAt({100.25, 150, 150, 5000}, {1, 2, 3, 4});
    const Broadening doubled{LineShape::Gaussian, 20, 2};
    // 200.5, 300 twice; 10000 is past the end.
    QCOMPARE(curvePlaces(sticks, doubled, 0, 400, 5),
             (QVector<double>{0, 100, 200, 200.5, 300, 300, 300, 400}));
    QCOMPARE(curvePlaces({}, doubled, 0, 400, 3), (QVector<double>{0, 200, 400}));
}

void TestIrSpectrum::tallestStickPerColumn()
{
    // Columns of 10 cm⁻¹: 101 and 105 share one, 105 is the taller.
    const QVector<IrStick> sticks = sticksAt({101, 105, 131, 250}, {5, 9, 2, 7});
    const Broadening plain;
    const QVector<QPointF> kept = stickLine(sticks, plain, 100, 200, 10);
    QCOMPARE(kept, (QVector<QPointF>{{105, 0}, {105, 9}, {105, 0}, {131, 0}, {131, 2}, {131, 0}}));
    QCOMPARE(stickLine(sticks, plain, 100, 200, 0).size(), 9);
}

void TestIrSpectrum::stickNearAClick_data()
{
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<int>("stick");
    // 1 cm⁻¹ and 0.5 km/mol a pixel; sticks at 1000 (100 high), 1010 (10) and 2000 (50).
    QTest::newRow("on the tall stick's line") << QPointF(1001, 40) << 0;
    QTest::newRow("above the short one, nearer its top") << QPointF(1009, 12) << 1;
    QTest::newRow("above the short one, within reach of the tall one") << QPointF(1008, 40) << 0;
    QTest::newRow("just out of reach of the top") << QPointF(2000, 56.1) << -1;
    QTest::newRow("within reach above its top") << QPointF(2000, 55.9) << 2;
    QTest::newRow("beside, out of reach") << QPointF(1500, 20) << -1;
}

void TestIrSpectrum::stickNearAClick()
{
    QFETCH(QPointF, click);
    QFETCH(int, stick);
    const QVector<IrStick> sticks = sticksAt({1000, 1010, 2000}, {100, 10, 50});
    QCOMPARE(stickNear(sticks, Broadening(), click, QPointF(1, 0.5), 12), stick);
    // Scaled, the sticks move and the click goes with them.
    const Broadening halved{LineShape::Lorentzian, 20, 0.5};
    QCOMPARE(stickNear(sticks, halved, QPointF(click.x() / 2, click.y()), QPointF(0.5, 0.5), 12),
             stick);
}

void TestIrSpectrum::csvHoldsTheCurveAndTheSticks()
{
    const QVector<IrStick> sticks = sticksAt({1000.25, 1003}, {60.5, 20});
    const Broadening broadening{LineShape::Gaussian, 4, 1};
    const QByteArray csv = spectrumCsv(sticks, broadening, 998, 1005);
    QList<QByteArray> rows = csv.split('\n');
    QCOMPARE(rows.takeLast(), QByteArray());
    QCOMPARE(rows.takeFirst(),
             QByteArray("wavenumber (cm-1),broadened Gaussian FWHM 4 cm-1 scale 1 "
                        "(km/mol per cm-1),broadened normalised,mode,unscaled "
                        "wavenumber (cm-1),IR intensity (km/mol)"));
    // 998 … 1005, and 1000.25 between; 1003 twice, its stick on the first.
    QCOMPARE(rows.size(), 10);
    const QVector<double> places{998, 999, 1000, 1000.25, 1001, 1002, 1003, 1003, 1004, 1005};
    const QVector<double> curve = broadenedAt(sticks, broadening, places);
    const double highest = curve[3];
    for (int i = 0; i < rows.size(); ++i) {
        const QList<QByteArray> fields = rows[i].split(',');
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields[0].toDouble(), places[i]);
        QCOMPARE(fields[1], QByteArray::number(curve[i], 'g', 6));
        QCOMPARE(fields[2], QByteArray::number(curve[i] / highest, 'g', 6));
    }
    QCOMPARE(rows[3], "1000.25," + QByteArray::number(curve[3], 'g', 6) + ",1,7,1000.25,60.5");
    QVERIFY(rows[6].endsWith(",8,1003,20"));
    QVERIFY(rows[7].endsWith(",,,"));
    QVERIFY(rows[0].endsWith(",,,"));
    // Scaled: the places are, the unscaled wavenumber is as xtb gave it.
    const QByteArray scaled = spectrumCsv(sticks, {LineShape::Gaussian, 4, 0.5}, 499, 502);
    QVERIFY2(scaled.contains("\n500.125,"), scaled.constData());
    QVERIFY(scaled.contains(",7,1000.25,60.5\n"));
    // Across 10⁷ cm⁻¹, which only an overlay makes the axis span: 100,000 places and
    // the sticks.
    QCOMPARE(spectrumCsv(sticks, broadening, 0, 1e7).count('\n'), 1 + 100000 + 2);
}

void TestIrSpectrum::whatAFolderGivesTheTab_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("change"); // what is done to the copy of the run's folder
    QTest::addColumn<bool>("frequencyJob");
    QTest::addColumn<int>("sticks");
    QTest::addColumn<QString>("problem"); // %1: the folder

    QTest::newRow("frequency job") << "hess_water"
                                   << "" << true << 3 << "";
    QTest::newRow("without g98.out, the sticks alone") << "hess_water"
                                                       << "no g98.out" << true << 3 << "";
    QTest::newRow("optimization: no tab") << "opt_normal"
                                          << "" << false << 0 << "";
    QTest::newRow("a vibspectrum an earlier frequency run left: no tab")
        << "sp_gfn2"
        << "stale vibspectrum" << false << 0 << "";
    QTest::newRow("vibspectrum missing")
        << "hess_water"
        << "no vibspectrum" << true << 0 << "No IR spectrum: the job folder holds no vibspectrum.";
    QTest::newRow("vibspectrum cut off")
        << "hess_water"
        << "cut" << true << 0
        << "Could not read %1/vibspectrum: the text ends before the $end of the spectrum";
    QTest::newRow("vibspectrum a named pipe")
        << "hess_water"
        << "pipe" << true << 0 << "Could not read %1/vibspectrum: not a regular file";
    QTest::newRow("vibspectrum of a vibration at 3.7e8 cm⁻¹")
        << "hess_water"
        << "implausible" << true << 0
        << "Could not read %1/vibspectrum: mode 9, at 3.67827e+08 cm⁻¹ with 5.93003 km/mol, is "
           "no vibration";
    QTest::newRow("vibspectrum of gigabytes")
        << "hess_water"
        << "huge" << true << 0
        << "Could not read %1/vibspectrum: too large to read: 3.0 GB, more than 16.0 MB";
}

void TestIrSpectrum::whatAFolderGivesTheTab()
{
    QFETCH(QString, run);
    QFETCH(QString, change);
    QFETCH(bool, frequencyJob);
    QFETCH(int, sticks);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    const QDir from(xtbruns::folder(run));
    for (const QString &name : from.entryList(QDir::Files))
        QVERIFY(QFile::copy(from.filePath(name), folder.filePath(name)));
    const QString vibspectrum = folder.filePath("vibspectrum");
    std::unique_ptr<PipeInPlace> pipe;
    if (change == "no vibspectrum") {
        QVERIFY(QFile::remove(vibspectrum));
    } else if (change == "no g98.out") {
        QVERIFY(QFile::remove(folder.filePath("g98.out")));
    } else if (change == "cut") {
        // Without its last line, "$end".
        QVERIFY(QFile::resize(vibspectrum, QFileInfo(vibspectrum).size() - 5));
    } else if (change == "pipe") {
        pipe = std::make_unique<PipeInPlace>(vibspectrum);
        QVERIFY(pipe->isValid());
    } else if (change == "implausible") {
        QByteArray bytes = xtbruns::file(run, "vibspectrum");
        QVERIFY(QFile::remove(vibspectrum));
        QFile written(vibspectrum);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(bytes.replace("  3678.27 ", "367827000 "));
    } else if (change == "huge") {
        QVERIFY(makeSparseFile(vibspectrum, qint64(3) << 30, 0, "$vibrational spectrum\n"));
    } else if (change == "stale vibspectrum") {
        QVERIFY(QFile::copy(xtbruns::folder("hess_water") + "/vibspectrum", vibspectrum));
    }
    const JobSpectrum spectrum =
        readJobSpectrum(folder.path(), readJobReport(folder.path(), "job").report);
    QCOMPARE(spectrum.frequencyJob, frequencyJob);
    QCOMPARE(spectrum.sticks.sticks.size(), sticks);
    QCOMPARE(spectrum.problem, problem.contains("%1") ? problem.arg(folder.path()) : problem);
    QCOMPARE(spectrum.file, vibspectrum);
}

QTEST_APPLESS_MAIN(TestIrSpectrum)
#include "tst_ir_spectrum.moc"
