// The scan tab of a progress window, on the offscreen platform, over copies of the real
// butane scan of xtb 6.5.1 (a dihedral from 0° to 360° in 13 steps): there for a scan
// alone; ΔE against the dihedral measured in each frame, anti lowest; the table; one
// line where the scan does not read; a scan stopped inside a frame, as it stands while
// xtb writes it and as it ended; a click on a frame's dot or row shows that frame in the
// geometry window, whose frame the chart marks; the profile and the plot written where
// the chemist chose. The geometry window lists its atoms: CTest gives no 3D view.

#include "constraints/scan_profile.h"
#include "progress/geometry_test_support.h"
#include "progress/progress_test_support.h"
#include "progress/scan_test_support.h"
#include "support/file_access.h"
#include "support/window_fixture.h"

#include <QImage>
#include <QSlider>

#include <cmath>

using namespace geometrytest;
using namespace scantest;
using progresstest::clickButton;

namespace {

const QString butaneRun = QStringLiteral("scan_butane_dihedral");

// Where frame i (from 0) of the butane run's xtbscan.log starts: 16 lines a frame.
int frameStart(const QByteArray &log, int i)
{
    int at = 0;
    for (int line = 0; line < 16 * i; ++line)
        at = log.indexOf('\n', at) + 1;
    return at;
}

// The report up to and with the line of that step.
QByteArray reportToStep(int step)
{
    const QByteArray report = xtbruns::report(butaneRun);
    const QByteArray line = "... step " + QByteArray::number(step) + " ...\n";
    return report.left(report.indexOf(line) + line.size());
}

} // namespace

class TestScanTab : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void profileAgainstTheMeasuredDihedral();
    void tabIsThereForScansAlone_data();
    void tabIsThereForScansAlone();
    void scanThatDoesNotReadSaysWhy_data();
    void scanThatDoesNotReadSaysWhy();
    void scanStoppedInsideAFrame_data();
    void scanStoppedInsideAFrame();
    void clickShowsItsFrameInTheGeometryWindow();
    void profileAndPlotAreWrittenWhereChosen();

  private:
    QString jobFolder() const { return workingDir->path() + QStringLiteral("/job"); }
    // The butane run as the folder of the ended job "job", its window with the tab
    // shown.
    std::unique_ptr<JobProgressWindow> openButane();
};

void TestScanTab::init()
{
    openWindow();
    QVERIFY(QDir().mkpath(jobFolder()));
}

void TestScanTab::cleanup()
{
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

std::unique_ptr<JobProgressWindow> TestScanTab::openButane()
{
    if (!copyRun(butaneRun, jobFolder()))
        return nullptr;
    auto progress = progressWindow(scanJob(jobFolder(), jobName, "butane.xyz"), f->dialogs);
    return openScanTab(progress.get(), 13) ? std::move(progress) : nullptr;
}

// Each dot where the frame measured its dihedral, within 1° of the 30° steps asked
// and not on them; anti lowest, gauche 0.68 and syn 4.95 kcal/mol above it.
void TestScanTab::profileAgainstTheMeasuredDihedral()
{
    auto progress = openButane();
    QVERIFY(progress);
    QTabWidget *tabs = tabsOf(progress.get());
    QCOMPARE(tabs->tabText(tabs->indexOf(scanTab(progress.get()))), "Scan");
    QCOMPARE(lineOf(progress.get(), "scanFramesLine"),
             "13 frames: dihedral 1,2,3,4 asked from 0.00° to 360.00°. ΔE is drawn against the "
             "dihedral measured in each frame.");
    QCOMPARE(lineOf(progress.get(), "scanProgressLine"), QString());
    ScanProfileChart *chart = scanChart(progress.get());
    QCOMPARE(axisOf(chart, Qt::Horizontal)->titleText(), "dihedral 1,2,3,4 measured (°)");
    QCOMPARE(axisOf(chart, Qt::Vertical)->titleText(), "ΔE (kcal/mol)");
    const QVector<QPointF> line = pointsOf(chart, "ΔE");
    QCOMPARE(pointsOf(chart, "Frames"), line);
    QCOMPARE(line.size(), 13);
    double furthestFromAsked = 0;
    for (int i = 0; i < 13; ++i) {
        const double off = std::fabs(line[i].x() - 30.0 * i);
        QVERIFY2(off < 1.0,
                 qPrintable(QStringLiteral("frame %1 at %2°").arg(i + 1).arg(line[i].x())));
        furthestFromAsked = std::max(furthestFromAsked, off);
    }
    QVERIFY2(furthestFromAsked > 0.1, "the dots sit on the dihedrals asked for");
    const auto lowest = std::min_element(line.begin(), line.end(),
                                         [](QPointF a, QPointF b) { return a.y() < b.y(); });
    QCOMPARE(lowest->y(), 0.0);
    QVERIFY(std::fabs(lowest->x() - 180) < 1);
    for (const int gauche : {2, 10})
        QVERIFY2(std::fabs(line[gauche].y() - 0.68) < 0.2,
                 qPrintable(QString::number(line[gauche].y())));
    for (const int syn : {0, 12})
        QVERIFY2(std::fabs(line[syn].y() - 4.95) < 0.3, qPrintable(QString::number(line[syn].y())));
    QVERIFY(axisOf(chart, Qt::Horizontal)->min() <= line.first().x());
    QVERIFY(axisOf(chart, Qt::Horizontal)->max() >= line.last().x());
    QCOMPARE(axisOf(chart, Qt::Vertical)->min(), 0.0);
    QVERIFY(axisOf(chart, Qt::Vertical)->max() >= line[0].y());
    // Nothing is marked before a frame is shown.
    QCOMPARE(pointsOf(chart, "Shown frame"), QVector<QPointF>());

    QCOMPARE(scanTable(progress.get())->model()->rowCount(), 13);
    QCOMPARE(tableRow(progress.get(), 6),
             (QStringList{"7", "180.00", "180.00", "-13.665127", "0.00"}));
    QCOMPARE(tableRow(progress.get(), 2).mid(0, 2), (QStringList{"3", "60.00"}));
}

void TestScanTab::tabIsThereForScansAlone_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("scanLeftBeside");
    QTest::addColumn<bool>("there");
    QTest::newRow("relaxed scan") << butaneRun << false << true;
    QTest::newRow("optimization") << "opt_normal" << false << false;
    QTest::newRow("single point") << "sp_gfn2" << false << false;
    // The report says what this job did.
    QTest::newRow("optimization in a folder a scan left its files in")
        << "opt_normal" << true << false;
}

void TestScanTab::tabIsThereForScansAlone()
{
    QFETCH(QString, run);
    QFETCH(bool, scanLeftBeside);
    QFETCH(bool, there);
    QVERIFY(copyRun(run, jobFolder()));
    if (scanLeftBeside)
        for (const char *name : {"input.inp", "xtbscan.log", "butane.xyz"})
            QVERIFY(writeFile(jobFolder() + '/' + name, xtbruns::file(butaneRun, name)));
    // progressWindow() waits for the geometry, which the folder gives after its scan.
    auto progress = progressWindow(scanJob(jobFolder(), jobName, "butane.xyz"), f->dialogs);
    QCOMPARE(scanTabIsThere(progress.get()), there);
}

void TestScanTab::scanThatDoesNotReadSaysWhy_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::newRow("a control input that scans nothing")
        << "input.inp" << QByteArray("$constrain\n   dihedral: 1,2,3,4,60.0\n$end\n")
        << "No scan profile: input.inp asks for no scan";
    QTest::newRow("frames of another molecule")
        << "xtbscan.log"
        << QByteArray("5\n energy: -4.17 xtb: 6.5.1 (unknown)\nC 0 0 0\nH 0 0 1\nH 0 1 0\n"
                      "H 1 0 0\nH 1 1 1\n")
        << "No scan profile: xtbscan.log: its frames have other atoms than the structure (5 "
           "atoms where it has 14)";
    QTest::newRow("its structure gone")
        << "butane.xyz" << QByteArray() << "No scan profile: butane.xyz: ";
}

// One line; no chart, table or export; the window goes on.
void TestScanTab::scanThatDoesNotReadSaysWhy()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QVERIFY(copyRun(butaneRun, jobFolder()));
    if (bytes.isEmpty())
        QVERIFY(QFile::remove(jobFolder() + '/' + file));
    else
        QVERIFY(writeFile(jobFolder() + '/' + file, bytes));
    auto progress = progressWindow(scanJob(jobFolder(), jobName, "butane.xyz"), f->dialogs);
    QVERIFY(scanTabIsThere(progress.get()));
    tabsOf(progress.get())->setCurrentWidget(scanTab(progress.get()));
    QTRY_VERIFY(lineOf(progress.get(), "scanFramesLine").startsWith(line));
    QVERIFY(!lineOf(progress.get(), "scanFramesLine").contains('\n'));
    QCOMPARE(lineOf(progress.get(), "scanProgressLine"), QString());
    QVERIFY(!scanChart(progress.get())->isVisible());
    QVERIFY(!scanTable(progress.get())->isVisible());
    for (const char *name : {"scanExportDataButton", "scanSavePlotButton"})
        QVERIFY(!progress->findChild<QPushButton *>(name)->isEnabled());
}

void TestScanTab::scanStoppedInsideAFrame_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("progressLine");
    // Step 5 under way, the frame of step 4 written, step 5's half there as xtb writes it.
    QTest::newRow("while xtb writes it: the frames so far")
        << true << "step 5 of 13 · 4 of 13 frames so far";
    QTest::newRow("ended there: what is missing")
        << false
        << "4 of 13 frames: the scan ended before its last step; xtbscan.log: the text ends "
           "inside frame 5, after 2 of its 14 atoms";
}

// The complete frames are drawn and listed; the window follows a running job from its
// report and reads the folder of one that ended.
void TestScanTab::scanStoppedInsideAFrame()
{
    QFETCH(bool, running);
    QFETCH(QString, progressLine);
    QVERIFY(copyRun(butaneRun, jobFolder()));
    const QByteArray log = xtbruns::file(butaneRun, "xtbscan.log");
    QVERIFY(writeFile(jobFolder() + "/xtbscan.log", log.left(frameStart(log, 4) + 200)));
    QVERIFY(writeFile(jobFolder() + "/job.out", reportToStep(5)));
    auto progress = std::make_unique<JobProgressWindow>(
        scanJob(jobFolder(), jobName, "butane.xyz", running ? JobState::Running : JobState::Ended),
        nullptr, f->dialogs);
    progress->show();
    QVERIFY(openScanTab(progress.get(), 4));
    QTRY_COMPARE(lineOf(progress.get(), "scanProgressLine"), progressLine);
    QCOMPARE(pointsOf(scanChart(progress.get()), "ΔE").size(), 4);
    QCOMPARE(scanTable(progress.get())->model()->rowCount(), 4);
    if (!running)
        return;
    // Its frames show once it has ended.
    clickPoint(scanChart(progress.get()), 3);
    QCOMPARE(lineOf(progress.get(), "scanMessageLine"),
             "The geometry window shows the scan's frames once the job has ended and its folder "
             "has been read.");
    QCOMPARE(scanChart(progress.get())->markedPoint(), 3);
    QVERIFY(!progress->geometryWindow());
}

// The dot of frame 7 (anti) opens the geometry window on that frame; a frame chosen
// there is marked on the chart and in the table; a row chooses its frame.
void TestScanTab::clickShowsItsFrameInTheGeometryWindow()
{
    auto progress = openButane();
    QVERIFY(progress);
    QCOMPARE(showGeometryButton(progress.get())->toolTip(),
             "Shows " + jobFolder() + "/xtbscan.log in a window of its own.");
    ScanProfileChart *chart = scanChart(progress.get());
    QVERIFY(!progress->geometryWindow());
    clickPoint(chart, 6);
    QTRY_VERIFY(progress->geometryWindow() && progress->geometryWindow()->geometryIsShown());
    StructureView *view = progress->geometryWindow()->view();
    QCOMPARE(view->frameCount(), 13);
    QCOMPARE(view->currentFrame(), 6);
    QCOMPARE(progress->geometryWindow()->findChild<QLabel *>("frameLabel")->text(),
             "Step 7 of 13 · E = -13.665127 Eh");
    QCOMPARE(chart->markedPoint(), 6);
    QCOMPARE(pointsOf(chart, "Shown frame: 7"), QVector<QPointF>{*chart->placeOf(6)});

    progress->geometryWindow()->findChild<QSlider *>("frameSlider")->setValue(2);
    QCOMPARE(view->currentFrame(), 2);
    QCOMPARE(chart->markedPoint(), 2);
    QCOMPARE(scanTable(progress.get())->selectionModel()->selectedRows().value(0).row(), 2);

    QTableView *table = scanTable(progress.get());
    const QRect row10 = table->visualRect(table->model()->index(10, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row10.center());
    QCOMPARE(view->currentFrame(), 10);
    QCOMPARE(chart->markedPoint(), 10);
    QCOMPARE(progress->findChildren<JobGeometryWindow *>().size(), 1);

    progress->geometryWindow()->close();
    QTRY_VERIFY(!progress->geometryWindow());
    QCOMPARE(chart->markedPoint(), -1);
    QCOMPARE(seriesOf(chart, "Shown frame")->count(), 0);
}

void TestScanTab::profileAndPlotAreWrittenWhereChosen()
{
    auto progress = openButane();
    QVERIFY(progress);
    const QString csv = workingDir->path() + "/butane-scan.csv";
    f->dialogs.nextSaveNames.enqueue(csv);
    clickButton(progress.get(), "scanExportDataButton");
    QCOMPARE(f->dialogs.suggestedPaths.last(), jobFolder() + "/job-scan.csv");
    QTRY_COMPARE(lineOf(progress.get(), "scanMessageLine"), "Exported 13 frames to " + csv);
    const std::atomic<bool> stop{false};
    const Result<ScanResults> read = readScanResults(jobFolder(), "butane.xyz", stop);
    QVERIFY(!errorOf(read));
    QCOMPARE(readFile(csv), scanProfileCsv(std::get<ScanResults>(read).profile));

    const QString png = workingDir->path() + "/butane-scan.png";
    f->dialogs.nextSaveNames.enqueue(png);
    const QImage shown = scanChart(progress.get())->grab().toImage();
    clickButton(progress.get(), "scanSavePlotButton");
    QCOMPARE(f->dialogs.suggestedPaths.last(), jobFolder() + "/job-scan.png");
    QTRY_COMPARE(lineOf(progress.get(), "scanMessageLine"), "Saved the scan profile to " + png);
    QCOMPARE(QImage(png, "PNG").convertToFormat(shown.format()), shown);

    // Cancelled: nothing is written, the line stays.
    clickButton(progress.get(), "scanExportDataButton");
    QCOMPARE(lineOf(progress.get(), "scanMessageLine"), "Saved the scan profile to " + png);
    QCOMPARE(QDir(workingDir->path()).entryList({"*.csv", "*.png"}),
             (QStringList{"butane-scan.csv", "butane-scan.png"}));
}

QTEST_MAIN(TestScanTab)
#include "tst_scan_tab.moc"
