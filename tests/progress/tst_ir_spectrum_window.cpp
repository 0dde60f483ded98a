// A real xtb --ohess of ethanol in its progress window, on an X display with OpenGL
// (CTest runs this under xvfb-run): the IR spectrum tab fills with the sticks of the
// vibspectrum xtb wrote, a click on a band opens the geometry window drawing that
// mode as it moves, and choosing another mode there marks its band.

#include "progress/geometry_test_support.h"
#include "progress/ir_spectrum_test_support.h"
#include "results/vibration_files.h"
#include "support/drawn_pixels.h"
#include "support/window_fixture.h"

#include <QListWidget>

using namespace geometrytest;
using namespace irtest;

class TestIrSpectrumWindow : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void bandClickMovesItsModeInTheGeometryWindow();
};

void TestIrSpectrumWindow::init()
{
    openWindow();
}

void TestIrSpectrumWindow::cleanup()
{
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

void TestIrSpectrumWindow::bandClickMovesItsModeInTheGeometryWindow()
{
    const QString job = workingDir->path() + "/ethanol";
    QCOMPARE(runXtbIn(job, "ethanol.xyz", {"--ohess"}), 0);
    QFile written(job + "/vibspectrum");
    QVERIFY(written.open(QIODevice::ReadOnly));
    const auto lines = std::get<QVector<SpectrumLine>>(readVibSpectrum(written.readAll()));
    // 9 atoms: 27 modes, the first 6 translations and rotations, no imaginary one after
    // the optimization.
    QCOMPARE(lines.size(), 27);

    auto progress = progressWindow(jobIn(job), f->dialogs);
    QVERIFY(openSpectrumTab(progress.get()));
    QCOMPARE(progress->findChild<QLabel *>("irSpectrumLine")->text(),
             "21 vibrations from " + job + "/vibspectrum.");
    IrSpectrumChart *chart = spectrumChart(progress.get());
    QCOMPARE(chart->sticks().size(), 21);
    int tallest = 0;
    for (int i = 0; i < 21; ++i) {
        QCOMPARE(chart->sticks()[i].wavenumber, lines[i + 6].wavenumber);
        QCOMPARE(chart->sticks()[i].intensity, lines[i + 6].irIntensity);
        if (chart->sticks()[i].intensity > chart->sticks()[tallest].intensity)
            tallest = i;
    }

    clickStick(chart, tallest);
    QCOMPARE(chart->markedStick(), tallest);
    QTRY_VERIFY_WITH_TIMEOUT(
        progress->geometryWindow() && progress->geometryWindow()->geometryIsShown(), 10000);
    JobGeometryWindow *window = progress->geometryWindow();
    StructureView *view = window->view();
    QVERIFY2(view->drawsIn3D(), qPrintable(view->statusLine()));
    auto *modes = window->findChild<QListWidget *>("modeList");
    QCOMPARE(modes->currentRow(), tallest);
    QVERIFY2(modes->currentItem()->text().startsWith(
                 QString::number(lines[tallest + 6].wavenumber, 'f', 2) + " cm⁻¹"),
             qPrintable(modes->currentItem()->text()));
    // It moves: the drawing changes as it runs.
    const QImage moving = imageOf(view);
    QTRY_VERIFY(differingPixels(moving, imageOf(view)) > 100);

    modes->setCurrentRow(0);
    QCOMPARE(chart->markedStick(), 0);
    QCOMPARE(chart->sticks()[0].mode, 7);
}

QTEST_MAIN(TestIrSpectrumWindow)
#include "tst_ir_spectrum_window.moc"
