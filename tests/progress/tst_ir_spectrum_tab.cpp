// The IR spectrum tab of a progress window, on the offscreen platform, over copies of
// real xtb frequency runs: there for a frequency job alone, with the line that says
// what is drawn (not the imaginary mode) or why nothing is; the curve redrawn for
// another line shape, FWHM or scale; an experimental spectrum laid over it through
// the file chooser, or one line on why not; the plot and the data written where the
// chemist chose; and a click on a band that opens the geometry window on its mode,
// whose selection there marks its band.

#include "progress/geometry_test_support.h"
#include "progress/ir_spectrum_test_support.h"
#include "support/pipe_in_place.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QtCharts/QValueAxis>

using namespace geometrytest;
using namespace irtest;

namespace {

// The text of the named label, or an empty string when it is hidden, so comparing with QString()
// covers both a hidden line and an empty one. isVisibleTo() asks whether the label would show if
// the progress window did; a label on a tab that is not current counts as hidden. The name must be
// that of an existing label, since the pointer is used unchecked.
QString lineOf(const QWidget *progress, const char *name)
{
    const auto *label = progress->findChild<QLabel *>(QLatin1String(name));
    return label->isVisibleTo(progress) ? label->text() : QString();
}

// Gives null when no button has that name, and callers use the result directly.
QPushButton *buttonOf(const QWidget *progress, const char *name)
{
    return progress->findChild<QPushButton *>(QLatin1String(name));
}

// The stick line's sticks, as (wavenumber, intensity) of their tops.
QVector<QPointF> stickTops(const IrSpectrumChart *chart)
{
    const QVector<QPointF> line = pointsOf(chart, QStringLiteral("IR intensity"));
    QVector<QPointF> tops;
    // Each stick is three points, foot, top, foot, so the tops are at 1, 4, 7 and so on. From
    // (105, 0), (105, 9), (105, 0), (131, 0), (131, 2), (131, 0) this takes (105, 9) and (131, 2).
    for (int i = 1; i < line.size(); i += 3)
        tops << line[i];
    return tops;
}

// The y of the point nearest to x.
double valueNear(const QVector<QPointF> &points, double x)
{
    const auto nearest =
        std::min_element(points.begin(), points.end(), [x](const QPointF &a, const QPointF &b) {
            return std::abs(a.x() - x) < std::abs(b.x() - x);
        });
    // With no points the value is 0, so a ratio of two such values is NaN, which fails a check
    // with < or > instead of passing it.
    return nearest == points.end() ? 0 : nearest->y();
}

double highestY(const QVector<QPointF> &points)
{
    // Starting from 0 makes an empty curve give 0, which fails the comparisons with 1.0.
    double highest = 0;
    for (const QPointF &point : points)
        highest = std::max(highest, point.y());
    return highest;
}

// False if the file does not open or takes fewer bytes than given. The file closes on return, so
// the window under test can read it straight afterwards.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that does not open reads as empty, which differs from any spectrum with its header row.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test puts a run's files in jobFolder(), opens the progress window on them and works the tab
// through its named widgets. File choosers are answered from queues in f->dialogs, so a name is
// enqueued before the click that asks for it. Checks with QTRY_ wait for work that ends after the
// click returns; plain checks require the result at once.
class TestIrSpectrumTab : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void tabShowsTheSpectrumOfAFrequencyJob();
    void curveFollowsLineShapeWidthAndScale();
    void tabIsThereForFrequencyJobsAlone_data();
    void tabIsThereForFrequencyJobsAlone();
    void experimentalSpectrumLandsOnTheAxis();
    void overlayOfAnyRangeKeepsTheAxisLegible();
    void overlayThatDoesNotReadSaysWhy_data();
    void overlayThatDoesNotReadSaysWhy();
    void plotAndDataAreWrittenWhereChosen();
    void bandClickShowsItsModeAndTheModeMarksItsBand();
    void bandClickWithoutItsModeSaysSo_data();
    void bandClickWithoutItsModeSaysSo();

  private:
    QString jobFolder() const { return workingDir->path() + QStringLiteral("/job"); }
    // The run's files as a job's folder, and its progress window with the tab shown.
    std::unique_ptr<JobProgressWindow> openRun(const QString &run);
};

// Qt Test calls this before each test function and again for each data row, so each row begins
// with a window and a job folder of its own.
void TestIrSpectrumTab::init()
{
    openWindow();
    QVERIFY(QDir().mkpath(jobFolder()));
}

void TestIrSpectrumTab::cleanup()
{
    // Runs after each test and data row, so a test that leaves text in the captured output fails
    // here even if its own checks passed.
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

// Null if the files do not copy or the tab does not open; callers check this with QVERIFY, which
// cannot be used here because it returns without a value.
std::unique_ptr<JobProgressWindow> TestIrSpectrumTab::openRun(const QString &run)
{
    if (!copyRun(run, jobFolder()))
        return nullptr;
    auto progress = progressWindow(jobIn(jobFolder()), f->dialogs);
    // If the tab does not open, the window is destroyed on return.
    return openSpectrumTab(progress.get()) ? std::move(progress) : nullptr;
}

// Eclipsed ethanol: 20 real vibrations and one imaginary mode, which is not drawn;
// wavenumbers fall from left to right; the curve's top is 1 on its axis.
void TestIrSpectrumTab::tabShowsTheSpectrumOfAFrequencyJob()
{
    auto progress = openRun("hess_imaginary_ethanol_eclipsed");
    QVERIFY(progress);
    QTabWidget *tabs = tabsOf(progress.get());
    QCOMPARE(tabs->tabText(tabs->indexOf(spectrumTab(progress.get()))), "IR spectrum");
    // The file's -207.95 is written as 207.95i, and that mode is not counted among the 20.
    QCOMPARE(lineOf(progress.get(), "irSpectrumLine"),
             "20 vibrations from " + jobFolder() +
                 "/vibspectrum. The imaginary mode at 207.95i cm⁻¹ has no band and is not "
                 "drawn.");
    QCOMPARE(lineOf(progress.get(), "irMessageLine"), QString());
    IrSpectrumChart *chart = spectrumChart(progress.get());
    QCOMPARE(chart->sticks().size(), 20);
    QVERIFY(chart->sticks().first().wavenumber > 0);
    const auto *axis = static_cast<QtCharts::QValueAxis *>(chart->chart()->axes(Qt::Horizontal)[0]);
    QVERIFY(axis->isReverse());
    // The axis runs to 4000 although the highest stick is at 3570.63: the range is not fitted to
    // the sticks.
    QCOMPARE(axis->min(), 0.0);
    QCOMPARE(axis->max(), 4000.0);
    QCOMPARE(axis->titleText(), "Wavenumber (cm⁻¹)");
    const QVector<QPointF> tops = stickTops(chart);
    QVERIFY(tops.contains(QPointF(309.01, 164.53914)));
    QVERIFY(tops.contains(QPointF(3570.63, 5.27695)));
    // 1154.02 and 1154.62 cm⁻¹ share a pixel column: the taller is drawn.
    QVERIFY(tops.contains(QPointF(1154.02, 58.66479)));
    // The two are 0.60 cm⁻¹ apart. Both are still in chart->sticks(), which has all 20; only the
    // drawn line leaves the smaller out.
    QVERIFY(!tops.contains(QPointF(1154.62, 14.26701)));
    const QVector<QPointF> curve = pointsOf(chart, QStringLiteral("Lorentzian, FWHM 20 cm⁻¹"));
    QVERIFY(curve.size() > 100);
    QCOMPARE(highestY(curve), 1.0);
    // The series exists from the start and has no points until a stick is marked.
    QVERIFY(!seriesOf(chart, QStringLiteral("Selected mode"))->count());
}

void TestIrSpectrumTab::curveFollowsLineShapeWidthAndScale()
{
    auto progress = openRun("hess_imaginary_ethanol_eclipsed");
    QVERIFY(progress);
    IrSpectrumChart *chart = spectrumChart(progress.get());
    // A copy taken before the width changes, to compare with the redrawn curve. The short name
    // finds the series whose full name goes on with its FWHM.
    const QVector<QPointF> narrow = pointsOf(chart, QStringLiteral("Lorentzian"));
    auto *fwhm = progress->findChild<QDoubleSpinBox *>("irFwhmBox");
    QCOMPARE(fwhm->value(), 20.0);
    // The spin box signals its change within setValue(), so the new curve is expected on the next
    // line without waiting.
    fwhm->setValue(60);
    const QVector<QPointF> wide = pointsOf(chart, QStringLiteral("Lorentzian, FWHM 60 cm⁻¹"));
    QVERIFY(!wide.isEmpty());
    QVERIFY(wide != narrow);
    // The band at 3570.63 cm⁻¹, alone, 25 cm⁻¹ from its top: 1/(1 + (25/10)²) = 0.14 of
    // the top's height at 20 cm⁻¹, 1/(1 + (25/30)²) = 0.59 at 60 cm⁻¹.
    const auto wing = [](const QVector<QPointF> &points) {
        // A ratio to the band's own top, because each curve is scaled to make its highest band 1
        // and the absolute heights at two widths cannot be compared.
        return valueNear(points, 3570.63 - 25) / valueNear(points, 3570.63);
    };
    // The limits 0.2 and 0.5 leave room around 0.14 and 0.59 for the other bands' wings and for a
    // nearest point that is not exactly 25 cm⁻¹ away.
    QVERIFY2(wing(narrow) < 0.2, qPrintable(QString::number(wing(narrow))));
    QVERIFY2(wing(wide) > 0.5, qPrintable(QString::number(wing(wide))));

    progress->findChild<QComboBox *>("irLineShapeBox")->setCurrentText("Gaussian");
    // The width set before, 60 cm⁻¹, is kept when the line shape changes.
    QVERIFY(!pointsOf(chart, QStringLiteral("Gaussian, FWHM 60 cm⁻¹")).isEmpty());
    QCOMPARE(chart->broadening().shape, LineShape::Gaussian);

    auto *scale = progress->findChild<QDoubleSpinBox *>("irScaleBox");
    scale->setValue(0.96);
    const QVector<QPointF> tops = stickTops(chart);
    // The scale moves the stick to 309.01 × 0.96 = 296.65 cm⁻¹ and leaves its intensity alone.
    QVERIFY(tops.contains(QPointF(309.01 * 0.96, 164.53914)));
    QVERIFY(seriesOf(chart, QStringLiteral("IR intensity, wavenumbers × 0.96")));
    const QVector<QPointF> scaledCurve = pointsOf(chart, QStringLiteral("Gaussian"));
    // The curve has a point at each stick's scaled place, so the nearest point is the band's very
    // top, and this band is the highest of the spectrum.
    QCOMPARE(valueNear(scaledCurve, 309.01 * 0.96), highestY(scaledCurve));
}

void TestIrSpectrumTab::tabIsThereForFrequencyJobsAlone_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("there");
    QTest::addColumn<QString>("line");

    // Rows without a tab leave the line empty, as the test returns before it would compare it.
    QTest::newRow("optimization") << "opt_normal"
                                  << "" << false << "";
    QTest::newRow("single point") << "sp_gfn2"
                                  << "" << false << "";
    // It is still a frequency job, so the tab stays and says why it is empty.
    QTest::newRow("frequency job without its vibspectrum")
        << "hess_water"
        << "vibspectrum" << true << "No IR spectrum: the job folder holds no vibspectrum.";
    QTest::newRow("frequency job without g98.out: the sticks")
        << "hess_water"
        << "g98.out" << true << "3 vibrations from %1/vibspectrum.";
}

void TestIrSpectrumTab::tabIsThereForFrequencyJobsAlone()
{
    QFETCH(QString, run);
    QFETCH(QString, removed);
    QFETCH(bool, there);
    QFETCH(QString, line);
    // Not openRun(), which gives null when there is no tab and leaves no moment to remove a file
    // before the window reads the folder.
    QVERIFY(copyRun(run, jobFolder()));
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(jobFolder() + '/' + removed));
    // The spectrum comes with the geometry, which progressWindow() waits for.
    auto progress = progressWindow(jobIn(jobFolder()), f->dialogs);
    QCOMPARE(spectrumTabIsThere(progress.get()), there);
    if (!there)
        return;
    // The pages of tabs that are not current are hidden, and both lineOf() and the chart's
    // isVisible() below would then report nothing shown.
    tabsOf(progress.get())->setCurrentWidget(spectrumTab(progress.get()));
    // replace() rather than arg(), which warns when the text has no %1, as in the row without a
    // vibspectrum.
    QCOMPARE(lineOf(progress.get(), "irSpectrumLine"), line.replace("%1", jobFolder()));
    // Only the vibspectrum is needed to draw; without g98.out the chart and its buttons work as
    // usual.
    const bool drawn = removed != "vibspectrum";
    QCOMPARE(spectrumChart(progress.get())->isVisible(), drawn);
    for (const char *name : {"irOverlayButton", "irSavePlotButton", "irExportDataButton"})
        QCOMPARE(buttonOf(progress.get(), name)->isEnabled(), drawn);
}

void TestIrSpectrumTab::experimentalSpectrumLandsOnTheAxis()
{
    auto progress = openRun("hess_water");
    QVERIFY(progress);
    // Five points from 4000 to 400 cm⁻¹, 0.2 … 1.0 absorbance.
    const QString measured = workingDir->path() + "/water.jdx";
    // The step is (400 - 4000) / (5 - 1) = -900, so the first data line holds 4000, 3100 and 2200
    // and the second 1300 and 400. With YFACTOR 0.1 their values are 0.2, 0.6, 1.0, 0.4 and 0.2.
    QVERIFY(writeBytes(measured, "##TITLE=water vapour\n##JCAMP-DX=4.24\n##XUNITS=1/CM\n"
                                 "##YUNITS=ABSORBANCE\n##FIRSTX=4000\n##LASTX=400\n"
                                 "##NPOINTS=5\n##YFACTOR=0.1\n##XYDATA=(X++(Y..Y))\n"
                                 "4000 2 6 10\n1300 4 2\n##END=\n"));
    f->dialogs.nextFileNames.enqueue({measured});
    QTest::mouseClick(buttonOf(progress.get(), "irOverlayButton"), Qt::LeftButton);
    IrSpectrumChart *chart = spectrumChart(progress.get());
    // The file is read after the click returns, so this runs the event loop until the overlay is
    // there.
    QTRY_VERIFY(chart->hasOverlay());
    QCOMPARE(f->dialogs.captions.last(), "Overlay experimental spectrum");
    // In rising wavenumber, and stretched so that the lowest value is 0 and the highest 1: at 1300
    // cm⁻¹, (0.4 - 0.2) / (1.0 - 0.2) = 0.25.
    QCOMPARE(pointsOf(chart, QStringLiteral("Experimental: water.jdx")),
             (QVector<QPointF>{{400, 0}, {1300, 0.25}, {2200, 1}, {3100, 0.5}, {4000, 0}}));
    QCOMPARE(lineOf(progress.get(), "irMessageLine"), "Overlay: " + measured + ", 5 points.");
    QCOMPARE(chart->axisLow(), 0.0);
    QCOMPARE(chart->axisHigh(), 4000.0);

    // Changing the curve leaves the overlay as it is.
    progress->findChild<QDoubleSpinBox *>("irFwhmBox")->setValue(30);
    QCOMPARE(pointsOf(chart, QStringLiteral("Experimental")).size(), 5);

    QTest::mouseClick(buttonOf(progress.get(), "irRemoveOverlayButton"), Qt::LeftButton);
    QVERIFY(!chart->hasOverlay());
    QVERIFY(!seriesOf(chart, "Experimental"));
    // A series may stay in the chart without a name, but then it must hold no points, or the
    // removed overlay would still be drawn.
    for (QtCharts::QAbstractSeries *series : chart->chart()->series())
        if (series->name().isEmpty())
            QCOMPARE(static_cast<QtCharts::QLineSeries *>(series)->count(), 0);
    QVERIFY(!buttonOf(progress.get(), "irRemoveOverlayButton")->isEnabled());
}

// An overlay of another kind of spectrum, to 2·10⁷: the axis spans it in ten steps,
// and the curve is still drawn.
void TestIrSpectrumTab::overlayOfAnyRangeKeepsTheAxisLegible()
{
    auto progress = openRun("hess_water");
    QVERIFY(progress);
    const QString measured = workingDir->path() + "/wide.csv";
    QVERIFY(writeBytes(measured, "x,y\n0,1\n10000000,2\n19999999,0\n"));
    f->dialogs.nextFileNames.enqueue({measured});
    QTest::mouseClick(buttonOf(progress.get(), "irOverlayButton"), Qt::LeftButton);
    IrSpectrumChart *chart = spectrumChart(progress.get());
    QTRY_VERIFY(chart->hasOverlay());
    QCOMPARE(chart->axisLow(), 0.0);
    // The last point, 19999999, is rounded up to a whole step: ten steps of 2·10⁶ make 11 ticks.
    QCOMPARE(chart->axisHigh(), 2e7);
    const auto *axis = static_cast<QtCharts::QValueAxis *>(chart->chart()->axes(Qt::Horizontal)[0]);
    QCOMPARE(axis->tickCount(), 11);
    // Water's bands all lie below 4000 cm⁻¹, a tiny part of this axis. Evenly spaced places alone
    // could miss them; the places at the sticks themselves keep the top.
    QCOMPARE(highestY(pointsOf(chart, QStringLiteral("Lorentzian"))), 1.0);
    QTest::mouseClick(buttonOf(progress.get(), "irRemoveOverlayButton"), Qt::LeftButton);
    QCOMPARE(chart->axisHigh(), 4000.0);
    // Back to 0 … 4000, in eight steps of 500.
    QCOMPARE(axis->tickCount(), 9);
}

void TestIrSpectrumTab::overlayThatDoesNotReadSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("a molecule") << "xyz"
                                << "no lines of two numbers, wavenumber and intensity";
    QTest::newRow("a named pipe") << "pipe"
                                  << "not a regular file";
    // Nothing is written at the path for this kind, so the chooser names a file that does not
    // exist.
    QTest::newRow("gone") << "missing"
                          << "No such file or directory";
}

// One line, the window responsive, the spectrum as it was.
void TestIrSpectrumTab::overlayThatDoesNotReadSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    auto progress = openRun("hess_water");
    QVERIFY(progress);
    const QString path = workingDir->path() + "/spectrum.csv";
    // Declared outside the branches so that the pipe lasts until the end of the test, past the
    // attempt to read it.
    std::unique_ptr<PipeInPlace> pipe;
    if (kind == "xyz")
        QVERIFY(QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + "/water.xyz", path));
    else if (kind == "pipe")
        pipe = std::make_unique<PipeInPlace>(path);
    f->dialogs.nextFileNames.enqueue({path});
    QTest::mouseClick(buttonOf(progress.get(), "irOverlayButton"), Qt::LeftButton);
    QTRY_COMPARE(lineOf(progress.get(), "irMessageLine"), "Could not overlay " + path + ": " + why);
    QVERIFY(!spectrumChart(progress.get())->hasOverlay());
    // The button must be usable again after a failure, so that another file can be chosen.
    QVERIFY(buttonOf(progress.get(), "irOverlayButton")->isEnabled());
    QCOMPARE(stickTops(spectrumChart(progress.get())).size(), 3);
}

void TestIrSpectrumTab::plotAndDataAreWrittenWhereChosen()
{
    auto progress = openRun("hess_water");
    QVERIFY(progress);
    IrSpectrumChart *chart = spectrumChart(progress.get());

    const QString png = workingDir->path() + "/water-ir.png";
    f->dialogs.nextSaveNames.enqueue(png);
    // Grabbed before the click, as the picture the saved file has to match pixel by pixel.
    const QImage shown = chart->grab().toImage();
    QTest::mouseClick(buttonOf(progress.get(), "irSavePlotButton"), Qt::LeftButton);
    // The chooser has been answered by the time the click returns; only the writing is waited for.
    QCOMPARE(f->dialogs.suggestedPaths.last(), jobFolder() + "/job-ir.png");
    QTRY_COMPARE(lineOf(progress.get(), "irMessageLine"), "Saved the spectrum to " + png);
    // Images of different formats do not compare equal, and a PNG need not load in the format of
    // the grab.
    QCOMPARE(QImage(png, "PNG").convertToFormat(shown.format()), shown);

    const QString csv = workingDir->path() + "/water-ir.csv";
    f->dialogs.nextSaveNames.enqueue(csv);
    QTest::mouseClick(buttonOf(progress.get(), "irExportDataButton"), Qt::LeftButton);
    QCOMPARE(f->dialogs.suggestedPaths.last(), jobFolder() + "/job-ir.csv");
    QTRY_COMPARE(lineOf(progress.get(), "irMessageLine"),
                 "Exported 3 sticks and the curve from 0 to 4000 cm⁻¹ to " + csv);
    // Broadening() stands for the tab's untouched settings, and 0 to 4000 for the axis as shown.
    QCOMPARE(readBytes(csv), spectrumCsv(chart->sticks(), Broadening(), 0, 4000));

    // Cancelled: nothing is written, the line stays.
    QTest::mouseClick(buttonOf(progress.get(), "irExportDataButton"), Qt::LeftButton);
    QCOMPARE(QDir(workingDir->path()).entryList({"*.csv"}), QStringList{"water-ir.csv"});
}

// The band of mode 8 (309.01 cm⁻¹) opens the geometry window with that mode
// selected, in the list's second row: the imaginary mode comes first there. Selecting
// another mode in the list marks its band.
void TestIrSpectrumTab::bandClickShowsItsModeAndTheModeMarksItsBand()
{
    auto progress = openRun("hess_imaginary_ethanol_eclipsed");
    QVERIFY(progress);
    IrSpectrumChart *chart = spectrumChart(progress.get());
    QVERIFY(!progress->geometryWindow());
    // In this run stick i is mode i + 8 and row i + 1 of the list, which the numbers below follow:
    // stick 14 is mode 22 in row 15, stick 19 is in row 20.
    QCOMPARE(chart->sticks()[0].mode, 8);
    clickStick(chart, 0);
    // The band is marked at once, before the geometry window has loaded.
    QCOMPARE(chart->markedStick(), 0);
    // The name rounds to two decimals, while the points keep the full intensity.
    QCOMPARE(pointsOf(chart, QStringLiteral("Selected mode: 309.01 cm⁻¹, 164.54 km/mol")),
             (QVector<QPointF>{{309.01, 0}, {309.01, 164.53914}}));
    QTRY_VERIFY(progress->geometryWindow() && progress->geometryWindow()->geometryIsShown());
    auto *modes = progress->geometryWindow()->findChild<QListWidget *>("modeList");
    QCOMPARE(modes->currentRow(), 1);
    QCOMPARE(modes->currentItem()->text(), "309.01 cm⁻¹ · IR 164.54 km/mol");

    // Mode 22 (2850.78 cm⁻¹), the list's 16th row and the spectrum's 15th stick.
    modes->setCurrentRow(15);
    QCOMPARE(chart->markedStick(), 14);
    QCOMPARE(chart->sticks()[14].mode, 22);

    // With the window open, a click selects at once.
    clickStick(chart, 19);
    // No waiting here: the modes are already loaded, so the row changes within the click.
    QCOMPARE(modes->currentRow(), 20);
    QCOMPARE(chart->markedStick(), 19);
    // The second click used the window already open instead of making another.
    QCOMPARE(progress->findChildren<JobGeometryWindow *>().size(), 1);
}

void TestIrSpectrumTab::bandClickWithoutItsModeSaysSo_data()
{
    QTest::addColumn<QString>("g98");
    QTest::addColumn<QString>("line");
    QTest::newRow("no g98.out") << ""
                                << "The job folder has no normal modes (g98.out) to show mode 7 "
                                   "moving.";
    // Ethanol's modes are read, but none has the wavenumber of water's first stick, so the message
    // differs from that for a missing file.
    QTest::newRow("the g98.out of another run")
        << "hess_imaginary_ethanol_eclipsed"
        << "g98.out has no normal mode of mode 7's 1558.92 cm⁻¹ to show moving.";
}

void TestIrSpectrumTab::bandClickWithoutItsModeSaysSo()
{
    QFETCH(QString, g98);
    QFETCH(QString, line);
    QVERIFY(copyRun("hess_water", jobFolder()));
    // Removed in both rows: QFile::copy() does not overwrite, so the other run's file could not be
    // put in its place otherwise.
    QVERIFY(QFile::remove(jobFolder() + "/g98.out"));
    if (!g98.isEmpty())
        QVERIFY(QFile::copy(xtbruns::folder(g98) + "/g98.out", jobFolder() + "/g98.out"));
    auto progress = progressWindow(jobIn(jobFolder()), f->dialogs);
    QVERIFY(openSpectrumTab(progress.get()));
    IrSpectrumChart *chart = spectrumChart(progress.get());
    clickStick(chart, 0);
    // The click still marks the band; only showing the motion fails, with a line in the tab and no
    // geometry window.
    QCOMPARE(chart->markedStick(), 0);
    QCOMPARE(lineOf(progress.get(), "irMessageLine"), line);
    QVERIFY(!progress->geometryWindow());
}

QTEST_MAIN(TestIrSpectrumTab)
#include "tst_ir_spectrum_tab.moc"
