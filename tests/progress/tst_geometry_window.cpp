// A job's geometry window drawing in 3D (CTest runs this under xvfb-run), opened with
// the progress window's "Show geometry": a real xtb optimization's path beside its
// energy chart, the chart and the frames pointing at each other; the frames of a
// real dynamics with their times; a real frequency job's imaginary mode moving; the
// atoms of a real job coloured by their charges, and its bond orders written.

#include "progress/energy_chart.h"
#include "progress/geometry_test_support.h"
#include "support/drawn_pixels.h"
#include "support/file_access.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSlider>
#include <QtCharts/QXYSeries>

#include <cmath>
#include <functional>

using namespace geometrytest;

class TestGeometryWindow : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void optimizationPathBesideItsChart();
    void dynamicsFramesShowTheirTime();
    void imaginaryModeComesFirstAndMoves();
    void chargesColourTheAtomsAndBondOrdersShow();

  private:
    QString folder(const QString &name) const { return workingDir->path() + '/' + name; }
    // The run's folder copied as a job's, its progress window, and its geometry window
    // opened and drawing; null when it did not open or does not draw.
    JobGeometryWindow *openRun(const QString &run, std::unique_ptr<JobProgressWindow> &progress);
    // Clicks the chart where its energy line has the point (x, energy).
    static void clickChartAt(EnergyChart *chart, const QPointF &point);
};

void TestGeometryWindow::init()
{
    openWindow();
}

void TestGeometryWindow::cleanup()
{
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

JobGeometryWindow *TestGeometryWindow::openRun(const QString &run,
                                               std::unique_ptr<JobProgressWindow> &progress)
{
    const QString job = folder(run);
    if (!QDir().mkpath(job) || !copyRun(run, job))
        return nullptr;
    progress = progressWindow(jobIn(job), f->dialogs);
    JobGeometryWindow *window = openGeometry(progress.get());
    if (window && !window->view()->drawsIn3D())
        qWarning("no 3D view: %s", qPrintable(window->view()->statusLine()));
    return window && window->view()->drawsIn3D() ? window : nullptr;
}

void TestGeometryWindow::clickChartAt(EnergyChart *chart, const QPointF &point)
{
    QtCharts::QAbstractSeries *energyLine = chart->chart()->series().first();
    const QPointF inChart = chart->chart()->mapToPosition(point, energyLine);
    const QPoint inView = chart->mapFromScene(chart->chart()->mapToScene(inChart));
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, Qt::NoModifier, inView);
}

// xtb optimizes a bent nonane in 19 cycles, writing a frame per cycle to xtbopt.log.
// The geometry window plays exactly those frames, two of them drawn differently;
// "Final" lists xtbopt.xyz. The chart marks the frame shown at its cycle's energy;
// a click on the chart's point of a cycle shows that cycle's frame.
void TestGeometryWindow::optimizationPathBesideItsChart()
{
    const QString job = folder("nonane");
    QCOMPARE(runXtbIn(job, "view/nonane_opt/nonane_distorted.xyz", {"--opt", "normal"}), 0);
    QFile path(job + "/xtbopt.log");
    QVERIFY(path.open(QIODevice::ReadOnly));
    const int framesWritten = path.readAll().count(" energy: ");
    QVERIFY2(framesWritten > 5, qPrintable(QString::number(framesWritten)));

    auto progress = progressWindow(jobIn(job), f->dialogs);
    auto *chart = progress->findChild<EnergyChart *>("energyChart");
    QVERIFY(chart->isVisible());
    QVERIFY(!chart->marker());
    QVERIFY(showGeometryButton(progress.get())->isEnabled());
    JobGeometryWindow *window = openGeometry(progress.get());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    StructureView *view = window->view();
    QVERIFY2(view->drawsIn3D(), qPrintable(view->statusLine()));
    QCOMPARE(view->frameCount(), framesWritten);
    auto *slider = window->findChild<QSlider *>("frameSlider");
    QCOMPARE(slider->maximum(), framesWritten - 1);
    QCOMPARE(view->currentFrame(), 0);
    auto *frameLabel = window->findChild<QLabel *>("frameLabel");
    QVERIFY2(
        frameLabel->text().startsWith(QStringLiteral("Cycle 1 of %1 · E = ").arg(framesWritten)),
        qPrintable(frameLabel->text()));
    const QVector<QPointF> energies =
        static_cast<QtCharts::QXYSeries *>(chart->chart()->series().first())->pointsVector();
    QCOMPARE(energies.size(), framesWritten);
    QCOMPARE(chart->marker(), std::optional<QPointF>(energies.first()));

    const QImage first = imageOf(view);
    slider->setValue(framesWritten - 1);
    // The frame is read from xtbopt.log as it is chosen, off the GUI thread.
    QTRY_COMPARE(view->drawnFrame(), framesWritten - 1);
    const QImage last = imageOf(view);
    QVERIFY2(differingPixels(first, last) > 500,
             qPrintable(QString::number(differingPixels(first, last))));
    QCOMPARE(chart->marker(), std::optional<QPointF>(energies.last()));

    // The chart's point of cycle 6 shows frame 6 (5 from 0), and the slider follows.
    clickChartAt(chart, energies[5]);
    QCOMPARE(view->currentFrame(), 5);
    QTRY_COMPARE(view->drawnFrame(), 5);
    QCOMPARE(slider->value(), 5);
    QCOMPARE(chart->marker(), std::optional<QPointF>(energies[5]));
    QVERIFY(frameLabel->text().startsWith(QStringLiteral("Cycle 6 of ")));

    QTest::mouseClick(window->findChild<QPushButton *>("finalButton"), Qt::LeftButton);
    QCOMPARE(frameLabel->text(), QStringLiteral("Final geometry"));
    QCOMPARE(atomRows(window), xyzRows(job + "/xtbopt.xyz"));
    QCOMPARE(atomRows(window).size(), 29);

    // "Save image…" writes the drawing as a PNG where the chemist chose.
    f->dialogs.nextSaveNames.enqueue(folder("path.png"));
    QTest::mouseClick(window->findChild<QPushButton *>("saveImageButton"), Qt::LeftButton);
    QCOMPARE(f->dialogs.suggestedPaths, QStringList{job + "/xtbopt.png"});
    const QImage saved(folder("path.png"), "PNG");
    QCOMPARE(saved.size(), view->image().size());
    QVERIFY(drawnPixels(saved) > 0);

    // A second click raises the same window; closing it takes the marker away.
    QCOMPARE(openGeometry(progress.get()), window);
    QCOMPARE(progress->findChildren<JobGeometryWindow *>().size(), 1);
    window->close();
    QTRY_VERIFY(!progress->geometryWindow());
    QVERIFY(!chart->marker());
}

// A real dynamics of methane, a frame every 50 fs: each frame says its time, and the
// chart marks the frame on the Etot line where the line reaches (to 1.6 ps).
void TestGeometryWindow::dynamicsFramesShowTheirTime()
{
    std::unique_ptr<JobProgressWindow> progress;
    JobGeometryWindow *window = openRun("md_methane", progress);
    QVERIFY(window);
    StructureView *view = window->view();
    QCOMPARE(view->frameCount(), 40);
    auto *frameLabel = window->findChild<QLabel *>("frameLabel");
    QCOMPARE(frameLabel->text(), QStringLiteral("t = 0.00 ps (frame 1 of 40) · Epot = -4.175075 "
                                                "Eh · gradient norm 0.010075 Eh/bohr"));
    auto *chart = progress->findChild<EnergyChart *>("energyChart");
    QCOMPARE(chart->marker()->x(), 0.0);

    const QImage start = imageOf(view);
    window->findChild<QSlider *>("frameSlider")->setValue(10);
    QVERIFY(frameLabel->text().startsWith("t = 0.50 ps (frame 11 of 40) · Epot = "));
    QTRY_COMPARE(view->drawnFrame(), 10);
    QVERIFY(differingPixels(start, imageOf(view)) > 50);
    QCOMPARE(chart->marker()->x(), 0.5);
    QVERIFY(qAbs(chart->marker()->y() - (-4.17013 + 0.25 * 0.002)) < 1e-9);
    window->findChild<QSlider *>("frameSlider")->setValue(39);
    QVERIFY(frameLabel->text().startsWith("t = 1.95 ps (frame 40 of 40)"));
    QVERIFY(!chart->marker());
}

// A real frequency job of eclipsed ethanol: its imaginary mode is listed first,
// marked, and moves the atoms once selected.
void TestGeometryWindow::imaginaryModeComesFirstAndMoves()
{
    std::unique_ptr<JobProgressWindow> progress;
    JobGeometryWindow *window = openRun("hess_imaginary_ethanol_eclipsed", progress);
    QVERIFY(window);
    StructureView *view = window->view();
    auto *modes = window->findChild<QListWidget *>("modeList");
    QVERIFY(modes->isVisible());
    QCOMPARE(modes->count(), 21);
    QCOMPARE(modes->item(0)->text(), QStringLiteral("207.95i cm⁻¹ (imaginary) · IR 0.34 km/mol"));
    QCOMPARE(modes->item(0)->foreground().color(), QColor(Qt::red));
    QCOMPARE(modes->item(1)->text(), QStringLiteral("309.01 cm⁻¹ · IR 164.54 km/mol"));
    QVERIFY(!window->findChild<QWidget *>("frameSlider")->isVisible());

    const QImage still = imageOf(view);
    const QStringList equilibrium = atomRows(window);
    modes->setCurrentRow(0);
    QTRY_VERIFY(differingPixels(still, imageOf(view)) > 100);
    QVERIFY(atomRows(window) != equilibrium);
}

namespace {

// Pixels of a colour: no element of ethanol is drawn blue, and no atom pale yellow,
// the colour of the cards bond orders are written on.
int pixelsWhere(const QImage &image, const std::function<bool(int, int, int)> &isOfIt)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = colour(image, x, y);
            count += isOfIt(qRed(c), qGreen(c), qBlue(c)) ? 1 : 0;
        }
    return count;
}

bool bluish(int red, int green, int blue)
{
    return blue > red + 40 && blue > green + 20;
}

bool paleYellow(int red, int green, int blue)
{
    return red > 200 && green > 190 && red - blue > 30 && green - blue > 20;
}

} // namespace

// A real --ohess of ethanol: "Colour by charge" paints the atoms by the charges xtb
// wrote, the hydroxyl hydrogen's positive one blue, with the legend of the scale at
// the largest charge; "Show bond orders" writes them on the bonds; unchecked, the
// drawing is as it was. The colours stay while a mode moves the atoms.
void TestGeometryWindow::chargesColourTheAtomsAndBondOrdersShow()
{
    const QString job = folder("ethanol");
    QCOMPARE(runXtbIn(job, "ethanol.xyz", {"--ohess"}), 0);
    double largest = 0;
    for (const QByteArray &line : readFile(job + "/charges").split('\n'))
        largest = std::max(largest, std::fabs(line.trimmed().toDouble()));
    QVERIFY(largest > 0.3);
    auto progress = progressWindow(jobIn(job), f->dialogs);
    JobGeometryWindow *window = openGeometry(progress.get());
    QVERIFY(window);
    StructureView *view = window->view();
    QVERIFY2(view->drawsIn3D(), qPrintable(view->statusLine()));
    auto *byCharge = window->findChild<QCheckBox *>("colourByChargeBox");
    auto *bondOrders = window->findChild<QCheckBox *>("showBondOrdersBox");
    auto *legend = window->findChild<QWidget *>("chargeLegend");
    QVERIFY(byCharge->isVisible() && byCharge->isEnabled() && !byCharge->isChecked());
    QVERIFY(bondOrders->isVisible() && bondOrders->isEnabled() && !bondOrders->isChecked());
    QVERIFY(!legend->isVisible());

    // The equilibrium, still: the list may have made its first mode the current one
    // as it got the focus.
    auto *modes = window->findChild<QListWidget *>("modeList");
    modes->setCurrentRow(-1);
    const QImage plain = imageOf(view);
    QVERIFY(drawnPixels(plain) > 1000);
    QCOMPARE(pixelsWhere(plain, bluish), 0);
    byCharge->click();
    QVERIFY(legend->isVisible());
    const QString limit = QString::number(std::ceil(largest * 100) / 100, 'f', 2);
    QCOMPARE(window->findChild<QLabel *>("chargeLegendLow")->text(), "−" + limit + " e");
    QCOMPARE(window->findChild<QLabel *>("chargeLegendHigh")->text(), "+" + limit + " e");
    QTRY_VERIFY(pixelsWhere(imageOf(view), bluish) > 50);
    QVERIFY(differingPixels(plain, imageOf(view)) > 200);
    byCharge->click();
    QVERIFY(!legend->isVisible());
    QTRY_COMPARE(differingPixels(plain, imageOf(view)), 0);

    QCOMPARE(pixelsWhere(plain, paleYellow), 0);
    bondOrders->click();
    QTRY_VERIFY(pixelsWhere(imageOf(view), paleYellow) > 20);
    bondOrders->click();
    QTRY_COMPARE(differingPixels(plain, imageOf(view)), 0);

    byCharge->click();
    QTRY_VERIFY(pixelsWhere(imageOf(view), bluish) > 50);
    modes->setCurrentRow(0);
    const QImage moving = imageOf(view);
    QTRY_VERIFY(differingPixels(moving, imageOf(view)) > 20);
    QVERIFY(pixelsWhere(imageOf(view), bluish) > 50);
}

QTEST_MAIN(TestGeometryWindow)
#include "tst_geometry_window.moc"
