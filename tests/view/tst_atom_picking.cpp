// Atoms picked by clicking them on the 3D drawing of a structure's window, on an X
// display with OpenGL (CTest runs this under xvfb-run): the picked atoms marked and
// numbered, the line of what they measure, clicks that take atoms out or let them go,
// a drag that turns the drawing and picks nothing, and the dihedral scan the
// constraints panel then writes into the main window's "Input file".

#include "constraints/control_input_merge.h"
#include "constraints/panel_steps.h"
#include "results/geometry_measures.h"
#include "support/drawn_pixels.h"
#include "support/job_in_window.h"
#include "support/window_fixture.h"

#include <QtTest>

using namespace panelsteps;

class TestAtomPicking : public WindowTest
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void fourClicksPickTheDihedral();
    void clicksTakeOutAndLetGo();
    void dragTurnsAndPicksNothing();
    void picksFollowTheFrames();
    void clicksAndThreeNumbersWriteTheScan();

  private:
    // Butane loaded and selected in the main window, its window open and drawn.
    StructureViewWindow *openButane();
    // A point of the drawing where the atom (an index) is drawn: of all the points
    // where it is, the nearest to their middle. Found through the drawing's own
    // picking; a null point when the atom is nowhere in sight.
    QPoint pointOf(const StructureView &view, int atom) const;
    void clickAtom(const StructureView &view, int atom);
    void clickAtom(int atom) { clickAtom(*window->view(), atom); }

    StructureViewWindow *window = nullptr;
    QWidget *drawing = nullptr;
};

void TestAtomPicking::init()
{
    openWindow();
}

void TestAtomPicking::cleanup()
{
    QCOMPARE(output->text(), QByteArray());
    window = nullptr;
    drawing = nullptr;
    closeWindow();
}

StructureViewWindow *TestAtomPicking::openButane()
{
    const QString butane = copyButane(workingDir->path());
    [&] { QVERIFY(!butane.isEmpty()); }();
    pickStructure(*f, butane);
    window = openStructureWindow(*f, 0);
    if (!window)
        return nullptr;
    [&] { QVERIFY2(window->view()->drawsIn3D(), qPrintable(window->view()->statusLine())); }();
    drawing = window->findChild<QWidget *>(QStringLiteral("moleculeView"));
    // Drawn once, with the camera where the layout leaves it.
    [&] { QVERIFY(drawnPixels(imageOf(window->view())) > 0); }();
    return window;
}

QPoint TestAtomPicking::pointOf(const StructureView &view, int atom) const
{
    QVector<QPoint> points;
    for (int y = 0; y < drawing->height(); y += 2)
        for (int x = 0; x < drawing->width(); x += 2)
            if (view.atomAt(QPoint(x, y)) == atom)
                points << QPoint(x, y);
    if (points.isEmpty())
        return {};
    QPointF middle;
    for (const QPoint &point : points)
        middle += point;
    middle /= points.size();
    return *std::min_element(points.begin(), points.end(), [&](QPoint a, QPoint b) {
        return QLineF(a, middle).length() < QLineF(b, middle).length();
    });
}

void TestAtomPicking::clickAtom(const StructureView &view, int atom)
{
    const QPoint point = pointOf(view, atom);
    QVERIFY2(!point.isNull(), qPrintable(QStringLiteral("atom %1 is not in sight").arg(atom + 1)));
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::NoModifier, point);
}

void TestAtomPicking::fourClicksPickTheDihedral()
{
    QVERIFY(openButane());
    QCOMPARE(pickLineOf(window), QStringLiteral("Click atoms to pick them: two for a distance, "
                                                "three for an angle, four for a dihedral; Esc "
                                                "lets them go."));
    const QImage unpicked = imageOf(window->view());
    clickAtom(0);
    QCOMPARE(pickLineOf(window), QStringLiteral("C1 · pick one more atom for a distance"));
    clickAtom(1);
    QCOMPARE(pickLineOf(window), QStringLiteral("C1 C2 · distance 1,2: 1.519 Å"));
    clickAtom(2);
    clickAtom(3);
    QCOMPARE(window->view()->atomPick().atoms(), (QVector<int>{0, 1, 2, 3}));
    // obabel's butane is anti.
    QCOMPARE(pickLineOf(window), QStringLiteral("C1 C2 C3 C4 · dihedral 1,2,3,4: -179.93°"));
    // Marked on the drawing: halos and numbers where there were none.
    QTRY_VERIFY(differingPixels(unpicked, imageOf(window->view())) > 200);
    // The panel offers what the pick makes.
    QWidget *panel = window->constraintsPanel();
    QCOMPARE(part<QPushButton>(panel, "constrainButton")->text(),
             QStringLiteral("Constrain dihedral 1,2,3,4"));
    QCOMPARE(part<QLineEdit>(panel, "constraintTargetField")->placeholderText(),
             QStringLiteral("now -179.93°"));
    QCOMPARE(part<QPushButton>(panel, "fixAtomsButton")->text(), QStringLiteral("Fix atoms 1-4"));
}

void TestAtomPicking::clicksTakeOutAndLetGo()
{
    QVERIFY(openButane());
    const QImage unpicked = imageOf(window->view());
    for (int atom : {4, 0, 1})
        clickAtom(atom);
    QCOMPARE(pickLineOf(window), QStringLiteral("H5 C1 C2 · angle 5,1,2: 110.34°"));
    // A picked atom clicked again is taken out; the others keep their order.
    clickAtom(0);
    QCOMPARE(window->view()->atomPick().atoms(), (QVector<int>{4, 1}));
    // A fifth atom starts a new pick.
    for (int atom : {2, 3, 5})
        clickAtom(atom);
    QCOMPARE(window->view()->atomPick().atoms(), (QVector<int>{5}));
    // A click beside the atoms lets them go, and the marks go with them.
    QCOMPARE(window->view()->atomAt(QPoint(2, 2)), -1);
    QTest::mouseClick(drawing, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(window->view()->atomPick().atoms(), QVector<int>());
    QTRY_COMPARE(differingPixels(unpicked, imageOf(window->view())), 0);
    // So does Esc, in the window the chemist works in.
    QVERIFY(QTest::qWaitForWindowActive(window));
    clickAtom(3);
    QCOMPARE(window->view()->atomPick().atoms(), QVector<int>{3});
    QTest::keyClick(drawing, Qt::Key_Escape);
    QCOMPARE(window->view()->atomPick().atoms(), QVector<int>());
}

// The left button held while the mouse moves turns the drawing; the press was on an
// atom, yet nothing is picked.
void TestAtomPicking::dragTurnsAndPicksNothing()
{
    QVERIFY(openButane());
    const QPoint start = pointOf(*window->view(), 1);
    QVERIFY(!start.isNull());
    const QImage before = imageOf(window->view());
    QTest::mousePress(drawing, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 6; ++step) {
        QMouseEvent move(QEvent::MouseMove, start + QPoint(10 * step, 6 * step), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(drawing, &move);
    }
    QTest::mouseRelease(drawing, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 36));
    QTRY_VERIFY(differingPixels(before, imageOf(window->view())) > 500);
    QCOMPARE(window->view()->atomPick().atoms(), QVector<int>());
}

// A trajectory's frames move the atoms; the picked ones stay picked and the line
// measures them in the frame shown.
void TestAtomPicking::picksFollowTheFrames()
{
    StructureView view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    std::atomic<bool> stop{false};
    TrajectoryScan scan =
        indexTrajectoryFile(testData("xtb-reports/scan_butane_dihedral/xtbscan.log"), stop);
    QVERIFY(scan.frames && scan.problem.isEmpty());
    view.showTrajectory(*scan.frames);
    QTRY_COMPARE(view.drawnFrame(), 0);
    QVERIFY(drawnPixels(imageOf(&view)) > 0);
    drawing = view.findChild<QWidget *>(QStringLiteral("moleculeView"));
    for (int atom = 0; atom < 4; ++atom)
        clickAtom(view, atom);
    QSignalSpy changes(&view, &StructureView::pickChanged);
    const InternalCoordinate dihedral{{1, 2, 3, 4}};
    for (int frame : {3, 6}) {
        view.showFrame(frame);
        QTRY_COMPARE(view.drawnFrame(), frame);
        QCOMPARE(changes.size(), 1);
        changes.clear();
        // 90° on, then syn at 180°, within the scan's 1°.
        const double now = *measure(view.shownPositions(), dihedral);
        QVERIFY2(angleApart(now, 30.0 * frame) < 1.0, qPrintable(QString::number(now)));
        QCOMPARE(view.findChild<QLabel *>("pickLine")->text(),
                 QStringLiteral("C1 C2 C3 C4 · dihedral 1,2,3,4: ") +
                     measureText(CoordinateKind::Dihedral, now));
    }
    QCOMPARE(view.atomPick().atoms(), (QVector<int>{0, 1, 2, 3}));
}

// The chemist's way to butane's dihedral scan: four clicks, three numbers for the scan, the
// target and the force constant; written into the Input file byte for byte, after the
// text Load settings composed.
void TestAtomPicking::clicksAndThreeNumbersWriteTheScan()
{
    QVERIFY(openButane());
    f->ui.comboBox->setCurrentIndex(
        f->ui.comboBox->findText(QStringLiteral("Geometrical optimization")));
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    const QString composed = f->ui.textEdit_5->toPlainText();
    QCOMPARE(f->ui.lineEdit_2->text(), QStringLiteral(" --gfn 2 butane.xyz --opt > job_1.out"));
    for (int atom = 0; atom < 4; ++atom)
        clickAtom(atom);
    QWidget *panel = window->constraintsPanel();
    constrainAndScan(panel, "60", "0", "360", "13");
    type(panel, "forceConstantField", "1.0");
    click(panel, "writeConstraintsButton");
    QCOMPARE(f->ui.textEdit_5->toPlainText(), QLatin1String(panelSectionStart) + '\n' +
                                                  butaneScanBlocks +
                                                  QLatin1String(panelSectionEnd) + '\n' + composed);
    QCOMPARE(panelBlocksIn(f->ui.textEdit_5->toPlainText()), butaneScanBlocks);
    QCOMPARE(f->ui.lineEdit_2->text(),
             QStringLiteral(" --gfn 2 butane.xyz --input input.inp --opt > job_1.out"));
    QCOMPARE(noticeOf(panel),
             QStringLiteral("In the Input file: RUN JOB runs with these constraints."));
}

QTEST_MAIN(TestAtomPicking)
#include "tst_atom_picking.moc"
