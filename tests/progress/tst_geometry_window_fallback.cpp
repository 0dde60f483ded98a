// A job's geometry window without its 3D view (CTest runs this with a view module
// file that does not exist), and where "Show geometry" has nothing or only part of a
// file to show: the frames are listed with the one line that says why there is no
// drawing; a file that does not read is one line, also a named pipe or gigabytes of
// nothing after the frames, and the windows close at once; a running job, or one
// that wrote no geometry, leaves the button off and says why. The table lists the
// charges xtb computed for the atoms, which the drawing would colour.

#include "progress/geometry_test_support.h"
#include "progress/progress_test_support.h"
#include "results/geometry_measures.h"
#include "support/file_access.h"
#include "support/large_files.h"
#include "support/pipe_in_place.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

using namespace geometrytest;

class TestGeometryWindowFallback : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void framesAreListedAndTheLineSaysWhy();
    void filesThatDoNotReadSayWhyInOneLine_data();
    void filesThatDoNotReadSayWhyInOneLine();
    void buttonSaysWhyItIsOff_data();
    void buttonSaysWhyItIsOff();
    void tableListsTheCharges();
    void atomsArePickedAndMeasuredInTheFrameShown();

  private:
    QString jobFolder() const { return workingDir->path() + QStringLiteral("/job"); }
};

void TestGeometryWindowFallback::init()
{
    openWindow();
    QVERIFY(QDir().mkpath(jobFolder()));
}

void TestGeometryWindowFallback::cleanup()
{
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

void TestGeometryWindowFallback::framesAreListedAndTheLineSaysWhy()
{
    QVERIFY(copyRun("opt_normal", jobFolder()));
    auto progress = progressWindow(jobIn(jobFolder()), f->dialogs);
    JobGeometryWindow *window = openGeometry(progress.get());
    QVERIFY(window);
    StructureView *view = window->view();
    QVERIFY(!view->drawsIn3D());
    QVERIFY2(view->statusLine().startsWith("No 3D view: the 3D view module is not installed"),
             qPrintable(view->statusLine()));
    QVERIFY(window->findChild<QTableView *>("atomTable")->isVisible());
    QCOMPARE(window->findChild<QSlider *>("frameSlider")->maximum(), 3);
    QCOMPARE(window->findChild<QLabel *>("structureFooter")->text(),
             "C2H6O · 9 atoms · " + jobFolder() + "/xtbopt.log");
    QVERIFY(!window->findChild<QWidget *>("saveImageButton")->isEnabled());
    QTest::mouseClick(window->findChild<QPushButton *>("finalButton"), Qt::LeftButton);
    QCOMPARE(atomRows(window), xyzRows(jobFolder() + "/xtbopt.xyz"));
    QVERIFY(!window->findChild<QLabel *>("geometryProblemLabel")->isVisible());

    // Frames are read from the file as they are chosen: one that the file no longer
    // holds as it did says so under the slider, and the atoms stay as they were.
    const QStringList final = atomRows(window);
    QVERIFY(QFile::resize(jobFolder() + "/xtbopt.log", 1000));
    window->findChild<QSlider *>("frameSlider")->setValue(3);
    auto *frameLabel = window->findChild<QLabel *>("frameLabel");
    QTRY_VERIFY2(
        frameLabel->text().endsWith(" · could not be read: the file has changed since it was read"),
        qPrintable(frameLabel->text()));
    QVERIFY(frameLabel->text().startsWith("Cycle 4 of 4 · E = "));
    QCOMPARE(window->view()->drawnFrame(), -1);
    QCOMPARE(atomRows(window), final);
}

void TestGeometryWindowFallback::filesThatDoNotReadSayWhyInOneLine_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("spoilt"); // "garbage", "cut", "named pipe" or "hole"
    QTest::addColumn<int>("keep");       // "cut": bytes of the real file kept
    QTest::addColumn<int>("frames");     // shown; 0: only the line
    QTest::addColumn<QString>("line");
    QTest::newRow("garbage xtbopt.log")
        << "opt_normal"
        << "xtbopt.log"
        << "garbage" << -1 << 0
        << "Could not read <folder>/xtbopt.log: line 1: expected the number of atoms";
    QTest::newRow("xtb.trj cut inside a frame")
        << "md_methane"
        << "xtb.trj"
        << "cut" << 3000 << 6
        << "Could not read all of <folder>/xtb.trj: line 47: expected an atom";
    QTest::newRow("xtb.trj a named pipe")
        << "md_methane"
        << "xtb.trj"
        << "named pipe" << -1 << 0 << "Could not read <folder>/xtb.trj: not a regular file";
    // The real frames, then a hole that makes the file 3 GB and takes no disk space.
    QTest::newRow("xtb.trj of 3 GB after its frames")
        << "md_methane"
        << "xtb.trj"
        << "hole" << -1 << 40
        << "Could not read all of <folder>/xtb.trj: line 281: expected the number of atoms of a "
           "frame, found '";
}

// The line names the file and what is wrong; the window shows what did read, and
// the progress window stays as it was. Neither window waits for a pipe nor reads a
// file whole, and both close at once.
void TestGeometryWindowFallback::filesThatDoNotReadSayWhyInOneLine()
{
    QFETCH(QString, run);
    QFETCH(QString, file);
    QFETCH(QString, spoilt);
    QFETCH(int, keep);
    QFETCH(int, frames);
    QFETCH(QString, line);
    QVERIFY(copyRun(run, jobFolder()));
    const QString path = jobFolder() + '/' + file;
    std::optional<PipeInPlace> pipe;
    if (spoilt == "named pipe") {
        QVERIFY(pipe.emplace(path).isValid());
    } else {
        QFile spoiltFile(path);
        const QByteArray bytes = spoilt == "garbage" ? QByteArray("\x7f"
                                                                  "ELF\x02\x01\x01 garbage\n")
                                 : spoilt == "cut"   ? xtbruns::file(run, file).left(keep)
                                                     : xtbruns::file(run, file);
        QVERIFY(spoiltFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(spoiltFile.write(bytes), bytes.size());
        if (spoilt == "hole")
            QVERIFY(spoiltFile.resize(qint64(3) << 30));
    }

    const qint64 readBefore = bytesReadSoFar();
    auto progress = progressWindow(jobIn(jobFolder()), f->dialogs);
    const QString outcome = progress->findChild<QLabel *>("jobOutcomeLabel")->text();
    QVERIFY(showGeometryButton(progress.get())->isEnabled());
    JobGeometryWindow *window = openGeometry(progress.get());
    QVERIFY(window);
    line.replace("<folder>", jobFolder());
    const QString shown = frames == 0 ? window->view()->statusLine()
                                      : window->findChild<QLabel *>("geometryProblemLabel")->text();
    QVERIFY2(shown.startsWith(line), qPrintable(shown));
    QVERIFY(!shown.contains('\n'));
    QCOMPARE(window->view()->frameCount(), frames);
    QCOMPARE(window->findChild<QTableView *>("atomTable")->isVisible(), frames > 0);
    QCOMPARE(window->findChild<QLabel *>("geometryProblemLabel")->isVisible(), frames > 0);
    QCOMPARE(progress->findChild<QLabel *>("jobOutcomeLabel")->text(), outcome);
    QCOMPARE(progress->findChild<QLabel *>("jobMessageLabel")->isVisible(), false);
    if (frames > 0) {
        // The last frame is read from the file when it is chosen.
        window->findChild<QSlider *>("frameSlider")->setValue(frames - 1);
        QTRY_COMPARE(window->view()->drawnFrame(), frames - 1);
    }
    const qint64 read = bytesReadSoFar() - readBefore;
    QVERIFY2(read < qint64(64) << 20, qPrintable(QString::number(read)));

    const QPointer<JobGeometryWindow> geometry = window;
    window->close();
    QTRY_VERIFY(!geometry);
    progress.reset();
}

void TestGeometryWindowFallback::buttonSaysWhyItIsOff_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<JobState>("state");
    QTest::addColumn<QString>("tip");
    QTest::newRow("running optimization")
        << "opt_normal" << JobState::Running
        << "Shows the job's geometry once the job has ended and its folder has been read.";
    QTest::newRow("single point") << "sp_gfn2" << JobState::Ended
                                  << "The job folder holds no geometry of this job to show "
                                     "(xtbopt.log, xtbscan.log, xtb.trj or g98.out).";
}

void TestGeometryWindowFallback::buttonSaysWhyItIsOff()
{
    QFETCH(QString, run);
    QFETCH(JobState, state);
    QFETCH(QString, tip);
    QVERIFY(copyRun(run, jobFolder()));
    auto progress = progressWindow(jobIn(jobFolder(), state), f->dialogs);
    // A running job's report is followed: the button stays off once it has been read.
    if (state == JobState::Running)
        QTRY_COMPARE(progresstest::drawnPoints(progress.get()), 4);
    QPushButton *button = showGeometryButton(progress.get());
    QVERIFY(button->isVisible());
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->toolTip(), tip);
}

// The real --ohess run of ethanol: its modes' equilibrium geometry listed with a
// column of the charges in charges, in atom order; the drawing's options wait for a
// drawing.
void TestGeometryWindowFallback::tableListsTheCharges()
{
    QVERIFY(copyRun("thermo_ethanol", jobFolder()));
    auto progress = progressWindow(jobIn(jobFolder()), f->dialogs);
    JobGeometryWindow *window = openGeometry(progress.get());
    QVERIFY(window);
    QVERIFY(!window->view()->drawsIn3D());
    const auto *table = window->findChild<QTableView *>("atomTable");
    QCOMPARE(table->model()->columnCount(), 5);
    QCOMPARE(table->model()->headerData(4, Qt::Horizontal).toString(),
             QStringLiteral("Charge (e)"));
    const QStringList rows = atomRows(window);
    QCOMPARE(rows.size(), 9);
    const QList<QByteArray> charges = readFile(jobFolder() + "/charges").trimmed().split('\n');
    QCOMPARE(charges.size(), 9);
    for (int atom = 0; atom < 9; ++atom) {
        const QStringList fields = rows[atom].split(' ');
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[0], QString(atom < 2 ? "C" : atom == 2 ? "O" : "H"));
        QCOMPARE(fields[4], QString::number(charges[atom].trimmed().toDouble(), 'f', 3));
    }
    auto *byCharge = window->findChild<QCheckBox *>("colourByChargeBox");
    auto *bondOrders = window->findChild<QCheckBox *>("showBondOrdersBox");
    QVERIFY(byCharge->isVisible() && !byCharge->isEnabled());
    QCOMPARE(byCharge->toolTip(),
             QStringLiteral("Needs the 3D view; the table lists the charges."));
    QVERIFY(bondOrders->isVisible() && !bondOrders->isEnabled());
}

// Rows picked in the geometry window's table measure the atoms shown: ethanol's C-C-O
// angle in the first cycle of its optimization, then in its final geometry.
void TestGeometryWindowFallback::atomsArePickedAndMeasuredInTheFrameShown()
{
    QVERIFY(copyRun("opt_normal", jobFolder()));
    auto progress = progressWindow(jobIn(jobFolder()), f->dialogs);
    JobGeometryWindow *window = openGeometry(progress.get());
    QVERIFY(window);
    auto *table = window->findChild<QTableView *>("atomTable");
    for (const int row : {1, 0, 2})
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(row, 0)).center());
    auto *line = window->findChild<QLabel *>("pickLine");
    const auto angleNow = [&] {
        return measureText(CoordinateKind::Angle,
                           *measure(window->view()->shownPositions(), {{2, 1, 3}}));
    };
    const QString first = line->text();
    QCOMPARE(first, "C2 C1 O3 · angle 2,1,3: " + angleNow());
    QTest::mouseClick(window->findChild<QPushButton *>("finalButton"), Qt::LeftButton);
    QCOMPARE(window->view()->atomPick().atoms(), (QVector<int>{1, 0, 2}));
    // The atoms of xtbopt.xyz now, and their angle.
    QCOMPARE(window->view()->shownPositions().first().x, -0.05239575153714);
    QCOMPARE(line->text(), "C2 C1 O3 · angle 2,1,3: " + angleNow());
    QVERIFY(line->text() != first);
}

QTEST_MAIN(TestGeometryWindowFallback)
#include "tst_geometry_window_fallback.moc"
