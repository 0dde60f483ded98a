// The structure view drawing in 3D through the view module, on an X display with
// OpenGL (CTest runs this under xvfb-run): what is drawn, frames, modes, saving
// images, atoms coloured by their charges, and the window a double click on a loaded
// structure opens.

#include "structure_window_checks.h"
#include "support/drawn_pixels.h"
#include "support/holds_throughout.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"
#include "view/structure_view.h"
#include "view/structure_view_window.h"
#include "view_fixtures.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QtTest>

class TestStructureView : public WindowTest
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void drawsMoleculesAndTrajectories_data();
    void drawsMoleculesAndTrajectories();
    void mouseTurnsMovesAndZooms_data();
    void mouseTurnsMovesAndZooms();
    void twoFramesDrawDifferently();
    void sliderAndShowFrameAgree();
    void playRunsToTheLastFrame();
    void finalShowsTheFinalGeometry();
    void modesListImaginaryFirstAndAnimate();
    void saveImageWritesThePngChosen();
    void tooManyAtomsAreListedNotDrawn();
    void chargesColourOnlyTheAtomsTheyAreFor();
    void doubleClickOpensOneWindowPerStructure();
    void filesDrawThroughTheReaders_data();
    void filesDrawThroughTheReaders();
    void badFilesSayWhyInOneLine_data();
    void badFilesSayWhyInOneLine();
    void fileOfTooManyAtomsIsListed();

  private:
    QTemporaryDir badFiles; // made before the first test, kept to the last
    // A shown view of a fixed size, ready to draw.
    StructureView *newView();
    // Owns what newView() returns; that pointer holds until the next newView() or cleanup().
    std::unique_ptr<StructureView> view;
};

void TestStructureView::init()
{
    // The indicators are stopped by default, which matters here because cleanup() accepts no
    // output at all.
    openWindow();
}

void TestStructureView::cleanup()
{
    // The view was given the fixture's dialogs, so it goes before closeWindow() destroys them. The
    // output is compared in between, since closeWindow() drops the capture too.
    view.reset();
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

StructureView *TestStructureView::newView()
{
    view = std::make_unique<StructureView>();
    view->setDialogs(f->dialogs);
    view->resize(640, 520);
    view->show();
    // The lambda takes the bare return of a failing QVERIFY, which this function could not, as it
    // returns a pointer. The view is returned even then.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(view.get())); }();
    return view.get();
}

void TestStructureView::drawsMoleculesAndTrajectories_data()
{
    QTest::addColumn<Trajectory>("trajectory");
    QTest::addColumn<int>("atoms");
    // One frame with positions only, which makes the test take the showMolecule() path; the
    // chain's six frames take showTrajectory().
    Trajectory single{water().atomicNumbers, {TrajectoryFrame{water().positions, {}, {}}}};
    QTest::newRow("water") << single << 3;
    QTest::newRow("29-atom trajectory") << bendingChain(6) << 29;
}

void TestStructureView::drawsMoleculesAndTrajectories()
{
    QFETCH(Trajectory, trajectory);
    QFETCH(int, atoms);
    StructureView *v = newView();
    if (trajectory.frames.size() == 1)
        v->showMolecule(Molecule{trajectory.atomicNumbers, trajectory.frames[0].positions, {}});
    else
        v->showTrajectory(trajectory);
    QVERIFY2(v->drawsIn3D(), qPrintable(v->statusLine()));
    QCOMPARE(v->statusLine(), QString());
    const QImage image = imageOf(v);
    QVERIFY(!image.isNull());
    // Balls and sticks cover a good part of the drawing, yet not all of it.
    QVERIFY(!touchesEdge(image));
    // The bounds scale with the image: one of 640 by 520 has 332,800 pixels, so more than 6,656
    // and fewer than 299,520 must be drawn.
    const int drawn = drawnPixels(image);
    QVERIFY2(drawn > image.width() * image.height() / 50, qPrintable(QString::number(drawn)));
    QVERIFY(drawn < image.width() * image.height() * 9 / 10);
    QVERIFY(v->findChild<QLabel *>("structureFooter")
                ->text()
                .contains(QStringLiteral("%1 atoms").arg(atoms)));
}

void TestStructureView::mouseTurnsMovesAndZooms_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("wheel");
    QTest::newRow("left button drag turns") << int(Qt::LeftButton) << 0;
    QTest::newRow("right button drag moves") << int(Qt::RightButton) << 0;
    // Wheel angles come in eighths of a degree, 120 to a usual notch, so 240 is two notches. A
    // wheel value other than 0 also selects the wheel branch of the test.
    QTest::newRow("wheel zooms") << int(Qt::NoButton) << 240;
}

void TestStructureView::mouseTurnsMovesAndZooms()
{
    QFETCH(int, pressed);
    QFETCH(int, wheel);
    const auto button = Qt::MouseButton(pressed);
    StructureView *v = newView();
    v->showTrajectory(bendingChain(2));
    // The events go straight to the child that draws, as sendEvent() does not look for the widget
    // under the pointer.
    QWidget *drawing = v->findChild<QWidget *>("moleculeView");
    QVERIFY(drawing);
    const QImage before = imageOf(v);
    const QPoint centre = drawing->rect().center();
    if (wheel) {
        QWheelEvent turn(centre, drawing->mapToGlobal(centre), QPoint(), QPoint(0, wheel),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(drawing, &turn);
    } else {
        // Events as a hand on the mouse sends them: the button held while moving.
        QMouseEvent press(QEvent::MouseButtonPress, centre, button, button, Qt::NoModifier);
        QApplication::sendEvent(drawing, &press);
        for (int step = 1; step <= 6; ++step) {
            const QPoint at = centre + QPoint(12 * step, 8 * step);
            // A move event names no button of its own; the held one is passed in the set of
            // buttons.
            QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(drawing, &move);
        }
        // The release is where the last move ended, 6 × 12 = 72 and 6 × 8 = 48 from the centre,
        // and no button is held any more.
        QMouseEvent release(QEvent::MouseButtonRelease, centre + QPoint(72, 48), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(drawing, &release);
    }
    // Polls, as the new drawing need not be there at once. More than 500 pixels must change.
    QTRY_VERIFY(differingPixels(before, imageOf(v)) > 500);
    // The camera stays where the mouse put it when the next frame shows.
    const QImage moved = imageOf(v);
    // Frame 0 is on show already and asking for it again would do nothing, so the view goes to
    // frame 1 and back.
    v->showFrame(1);
    v->showFrame(0);
    QCOMPARE(differingPixels(moved, imageOf(v)), 0);
}

void TestStructureView::twoFramesDrawDifferently()
{
    StructureView *v = newView();
    v->showTrajectory(bendingChain(6));
    const QImage first = imageOf(v);
    v->showFrame(5);
    const QImage last = imageOf(v);
    QVERIFY(drawnPixels(first) > 0);
    // The chain's last frame must differ from its first by more than 500 pixels, so a view that
    // kept drawing frame 0 fails here.
    QVERIFY2(differingPixels(first, last) > 500,
             qPrintable(QString::number(differingPixels(first, last))));
    // Back at the first frame, the drawing is the first one again: the camera stayed.
    v->showFrame(0);
    QCOMPARE(differingPixels(first, imageOf(v)), 0);
}

void TestStructureView::sliderAndShowFrameAgree()
{
    StructureView *v = newView();
    // Made before the trajectory is shown, so that the signal for frame 0 is caught as well. Each
    // takeFirst() empties the spy again for the next count.
    QSignalSpy changes(v, &StructureView::frameChanged);
    v->showTrajectory(bendingChain(6), FrameCounting{FrameCounting::Kind::OptimizationCycles, 0});
    auto *slider = v->findChild<QSlider *>("frameSlider");
    auto *label = v->findChild<QLabel *>("frameLabel");
    // Frames count from 0 and labels from 1: six frames give a slider from 0 to 5, and slider
    // value 4 reads "Cycle 5 of 6".
    QCOMPARE(slider->maximum(), 5);
    QCOMPARE(changes.takeFirst().first().toInt(), 0);
    QCOMPARE(label->text(),
             QStringLiteral("Cycle 1 of 6 · E = -29.400000 Eh · gradient norm 0.020000 Eh/bohr"));

    slider->setValue(4);
    QCOMPARE(v->currentFrame(), 4);
    // Slider and view follow each other; one signal shows that the change did not echo back as a
    // second.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.takeFirst().first().toInt(), 4);
    QVERIFY(label->text().startsWith("Cycle 5 of 6 · E = -29.440000 Eh"));

    v->showFrame(2);
    QCOMPARE(slider->value(), 2);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.takeFirst().first().toInt(), 2);

    // Asking for the frame shown, or for one that does not exist, changes nothing.
    for (int frame : {2, -1, 6, 100})
        v->showFrame(frame);
    // Of the four requests, 2 is the current frame, -1 and 6 lie just outside 0 to 5, and 100 far
    // outside.
    QCOMPARE(slider->value(), 2);
    QCOMPARE(v->currentFrame(), 2);
    QCOMPARE(changes.size(), 0);
}

void TestStructureView::playRunsToTheLastFrame()
{
    StructureView *v = newView();
    v->showTrajectory(bendingChain(6));
    // Made after the trajectory is shown, so frame 0 is not recorded and the list below starts at
    // 1.
    QSignalSpy changes(v, &StructureView::frameChanged);
    auto *play = v->findChild<QPushButton *>("playButton");
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QStringLiteral("Pause"));
    // The button's text turning back to "Play" marks the end of the run, which has five seconds to
    // get there.
    QTRY_COMPARE_WITH_TIMEOUT(play->text(), QStringLiteral("Play"), 5000);
    QCOMPARE(v->currentFrame(), 5);
    QList<int> shown;
    for (const auto &change : changes)
        shown << change.first().toInt();
    // Comparing the whole list catches a frame skipped, repeated or out of order, which the last
    // frame alone would not.
    QCOMPARE(shown, (QList<int>{1, 2, 3, 4, 5}));

    // Playing again from the last frame starts over.
    QTest::mouseClick(play, Qt::LeftButton);
    // Read right after the click, with no event loop in between, so playing has not moved on yet.
    // The next click pauses it.
    QCOMPARE(v->currentFrame(), 0);
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QStringLiteral("Play"));
}

void TestStructureView::finalShowsTheFinalGeometry()
{
    StructureView *v = newView();
    const Trajectory chain = bendingChain(6);
    v->showTrajectory(chain);
    auto *final = v->findChild<QPushButton *>("finalButton");
    QVERIFY(final->isHidden());
    // The final geometry is given the positions of frame 5, so its drawing can be compared pixel
    // by pixel with that frame's.
    v->setFinalGeometry(Molecule{chain.atomicNumbers, chain.frames[5].positions, {}});
    QVERIFY(!final->isHidden());
    const QImage first = imageOf(v);
    QTest::mouseClick(final, Qt::LeftButton);
    // The final geometry is no frame of the trajectory, and -1 says so.
    QCOMPARE(v->currentFrame(), -1);
    QCOMPARE(v->findChild<QLabel *>("frameLabel")->text(), QStringLiteral("Final geometry"));
    v->showFrame(5);
    const QImage last = imageOf(v);
    QVERIFY(differingPixels(first, last) > 500);
    // Goes from frame 5 to the final geometry: the same atoms in the same places under the same
    // camera must give the same pixels.
    QTest::mouseClick(final, Qt::LeftButton);
    QCOMPARE(differingPixels(imageOf(v), last), 0);
}

void TestStructureView::modesListImaginaryFirstAndAnimate()
{
    StructureView *v = newView();
    v->showModes(water(), waterModes());
    auto *list = v->findChild<QListWidget *>("modeList");
    QVERIFY(list->isVisible());
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    // Imaginary modes come first, the larger value leading, then the real ones upwards. A mode
    // with no IR intensity, as the first here, leaves that part out.
    QCOMPARE(texts,
             (QStringList{"450.50i cm⁻¹ (imaginary)", "120.00i cm⁻¹ (imaginary) · IR 0.30 km/mol",
                          "1595.20 cm⁻¹ · IR 60.10 km/mol", "3756.00 cm⁻¹ · IR 21.50 km/mol"}));
    QCOMPARE(list->item(0)->foreground().color(), QColor(Qt::red));
    // A real mode sets no brush of its own, so the list's normal text colour applies.
    QCOMPARE(list->item(2)->foreground().style(), Qt::NoBrush);

    // The molecule at rest, compared with again once the motion is stopped.
    const QImage still = imageOf(v);
    // Motion would change the drawing from frame to frame; nothing marks that there is
    // none, so it is watched a while.
    QVERIFY_THROUGHOUT(differingPixels(still, imageOf(v)) == 0, 200);

    // Selecting a mode sets the atoms moving: drawings a little apart differ.
    list->setCurrentRow(2);
    QImage moved;
    // The comma expression takes a new image at each poll and keeps the one that passed.
    QTRY_VERIFY((moved = imageOf(v), differingPixels(still, moved) > 100));
    // Compared with that kept image, not the one at rest: a single jump to a displaced position
    // would pass the check above but fail this one.
    QTRY_VERIFY(differingPixels(moved, imageOf(v)) > 100);

    // Deselecting stops the motion at the equilibrium.
    v->selectMode(-1);
    // Checked at once, without polling, so deselecting must itself put the atoms back.
    QCOMPARE(differingPixels(still, imageOf(v)), 0);
}

void TestStructureView::saveImageWritesThePngChosen()
{
    StructureView *v = newView();
    // No such file is made here; the path only serves to derive the suggested name, water.png
    // beside it.
    v->setSourceFile(workingDir->path() + "/water.xyz");
    v->showMolecule(water());
    auto *save = v->findChild<QPushButton *>("saveImageButton");
    QVERIFY(save->isEnabled());

    const QString path = workingDir->path() + "/shot.png";
    f->dialogs.nextSaveNames << path;
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(f->dialogs.captions.last(), QStringLiteral("Save image"));
    QCOMPARE(f->dialogs.filters.last(), QStringLiteral("PNG images (*.png)"));
    QCOMPARE(f->dialogs.suggestedPaths.last(), workingDir->path() + "/water.png");
    QImage saved;
    QVERIFY(saved.load(path, "PNG"));
    // PNG loses nothing, so the saved image must match the drawing exactly.
    QCOMPARE(differingPixels(saved, imageOf(v)), 0);

    // A cancelled chooser writes nothing; a folder that does not exist says so in one line.
    QTest::mouseClick(save, Qt::LeftButton);
    // No name was queued for this click, which plays the cancelled chooser. The image of the first
    // save is still the only file.
    QCOMPARE(QDir(workingDir->path()).entryList(QDir::Files), QStringList{"shot.png"});
    f->dialogs.nextSaveNames << workingDir->path() + "/no/such/folder/shot.png";
    QTest::mouseClick(save, Qt::LeftButton);
    // Only the start is compared; the reason after the colon is left open.
    QVERIFY2(v->statusLine().startsWith("The image was not saved to " + workingDir->path() +
                                        "/no/such/folder/shot.png: "),
             qPrintable(v->statusLine()));
}

void TestStructureView::tooManyAtomsAreListedNotDrawn()
{
    StructureView *v = newView();
    Molecule crowd;
    // One atom over the limit, on a grid of 30 by 30 atoms a layer, 4.0 apart, so that no two
    // coincide. The last, i = 20000, has column 20, row 6 and layer 22, and so lies at 80, 24, 88.
    for (int i = 0; i < StructureView::largestDrawnAtomCount + 1; ++i) {
        crowd.atomicNumbers << 18;
        // NOLINTNEXTLINE(bugprone-integer-division): the grid's layers are whole
        crowd.positions << Position{4.0 * (i % 30), 4.0 * (i / 30 % 30), 4.0 * (i / 900)};
    }
    v->showMolecule(crowd);
    QVERIFY(!v->drawsIn3D());
    QCOMPARE(v->statusLine(),
             QStringLiteral("20001 atoms are more than the 20000 that are drawn; the table "
                            "lists them."));
    auto *table = v->findChild<QTableView *>("atomTable");
    QVERIFY(table->isVisible());
    QCOMPARE(table->model()->rowCount(), 20001);
    // Without a drawing there is no image to take, and the result is a null one.
    QCOMPARE(imageOf(v), QImage());

    // The same view draws a structure of a drawable size again.
    v->showMolecule(water());
    QVERIFY(v->drawsIn3D());
    QCOMPARE(v->statusLine(), QString());
    QVERIFY(drawnPixels(imageOf(v)) > 0);
}

// Water's charges, negative oxygen and positive hydrogens: "Colour by charge" paints
// the hydrogens blue, which no element of water is drawn; the legend ends at the
// largest charge. A structure of other atoms shown next keeps its elements' colours
// and the options off, saying why.
void TestStructureView::chargesColourOnlyTheAtomsTheyAreFor()
{
    const auto bluish = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = colour(image, x, y);
                count += qBlue(c) > qRed(c) + 40 && qBlue(c) > qGreen(c) + 20 ? 1 : 0;
            }
        return count;
    };
    StructureView *v = newView();
    v->setAtomProperties({-0.5635, 0.28175, 0.28175}, {{0, 1, 0.92}, {0, 2, 0.92}});
    v->showMolecule(water());
    QVERIFY2(v->drawsIn3D(), qPrintable(v->statusLine()));
    auto *byCharge = v->findChild<QCheckBox *>("colourByChargeBox");
    QVERIFY(byCharge->isVisible() && byCharge->isEnabled());
    QVERIFY(v->findChild<QCheckBox *>("showBondOrdersBox")->isEnabled());
    const QImage plain = imageOf(v);
    QCOMPARE(bluish(plain), 0);
    byCharge->click();
    QCOMPARE(v->findChild<QLabel *>("chargeLegendLow")->text(), QStringLiteral("−0.57 e"));
    QCOMPARE(v->findChild<QLabel *>("chargeLegendHigh")->text(), QStringLiteral("+0.57 e"));
    QTRY_VERIFY(bluish(imageOf(v)) > 50);

    v->showTrajectory(bendingChain(2));
    QTRY_COMPARE(v->drawnFrame(), 0);
    QVERIFY(!byCharge->isEnabled());
    QCOMPARE(byCharge->toolTip(),
             QStringLiteral("The job's charges are for other atoms than these 29."));
    QVERIFY(!v->findChild<QWidget *>("chargeLegend")->isVisible());
    QCOMPARE(bluish(imageOf(v)), 0);
}

void TestStructureView::doubleClickOpensOneWindowPerStructure()
{
    // This local path hides the fixture function water() for the rest of the test.
    const QString water = testData("water.xyz");
    const QString nonane = testData("view/nonane_opt/xtbopt.log");
    // One entry holding two paths: a single chooser returns both files, which become rows 0 and 1
    // of the list.
    f->dialogs.nextFileNames << QStringList{water, nonane};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);

    // A single click fills the fields and opens nothing.
    clickItem(f->ui.listWidget, f->ui.listWidget->item(1));
    QCOMPARE(ioFields(f->ui).first(), nonane);
    QCOMPARE(structureWindows().size(), 0);

    // Row 1 is current from the click before, so the fields change only if the double click also
    // selects row 0.
    doubleClickItem(f->ui.listWidget, f->ui.listWidget->item(0));
    // The double click's clicks fill the four fields as a single click does.
    QCOMPARE(ioFields(f->ui),
             (QStringList{water, "water.xyz", folderOf(water), folderOf(water) + "/job_1"}));
    QCOMPARE(structureWindows().size(), 1);
    StructureViewWindow *window = structureWindows().first();
    QCOMPARE(window->path(), water);
    QCOMPARE(window->windowTitle(), QStringLiteral("water.xyz — Tovalin"));
    QVERIFY(waitUntilShown(window));
    QTRY_VERIFY(window->isVisible());
    QVERIFY2(window->view()->drawsIn3D(), qPrintable(window->view()->statusLine()));
    QVERIFY(drawnPixels(imageOf(window->view())) > 0);
    QCOMPARE(footerOf(window), "H2O · 3 atoms · " + water);

    // A second double click raises the same window; another structure gets its own.
    f->window.activateWindow();
    // The main window must be active first; otherwise the structure window could still be active
    // from before, and the check that it was raised would prove nothing.
    QTRY_VERIFY(f->window.isActiveWindow());
    doubleClickItem(f->ui.listWidget, f->ui.listWidget->item(0));
    // Compares pointers, so a new window for the same file would fail even if it had replaced the
    // old one.
    QCOMPARE(structureWindows(), QList<StructureViewWindow *>{window});
    QTRY_VERIFY(window->isActiveWindow());
    doubleClickItem(f->ui.listWidget, f->ui.listWidget->item(1));
    QCOMPARE(structureWindows().size(), 2);
    QCOMPARE(ioFields(f->ui).first(), nonane);

    // A closed window is opened anew.
    QPointer<StructureViewWindow> closed = window;
    // The QPointer turns null only when the window is deleted, so hiding it is not enough. From
    // then on the plain pointer window must not be used.
    window->close();
    QTRY_VERIFY(!closed);
    // The window of the other structure stays open.
    QCOMPARE(structureWindows().size(), 1);
    doubleClickItem(f->ui.listWidget, f->ui.listWidget->item(0));
    QCOMPARE(structureWindows().size(), 2);

    // The windows go with the main window.
    closeWindow();
    // Both structure windows were open until now.
    QCOMPARE(structureWindows().size(), 0);
    // cleanup() reads the capture, which closeWindow() has just destroyed, so a fresh set is
    // opened for it.
    openWindow();
}

void TestStructureView::filesDrawThroughTheReaders_data()
{
    // A frames value of 0 marks a file with a single structure; its frameLine is not looked at.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("frameLine");
    QTest::newRow("XYZ") << "water.xyz"
                         << "H2O · 3 atoms" << 0 << "";
    QTest::newRow("Turbomole coord in bohr") << "view/coord"
                                             << "H2O · 3 atoms" << 0 << "";
    QTest::newRow("optimization path, 29 atoms")
        << "view/nonane_opt/xtbopt.log"
        << "C9H20 · 29 atoms" << 19
        << "Cycle 1 of 19 · E = -28.995896 Eh · gradient norm 0.989719 Eh/bohr";
}

void TestStructureView::filesDrawThroughTheReaders()
{
    QFETCH(QString, file);
    QFETCH(QString, footer);
    QFETCH(int, frames);
    QFETCH(QString, frameLine);
    StructureViewWindows windows;
    StructureViewWindow *window = windows.open(testData(file), f->dialogs);
    QVERIFY(waitUntilShown(window));
    StructureView *view = window->view();
    QVERIFY2(view->drawsIn3D(), qPrintable(view->statusLine()));
    QCOMPARE(footerOf(window), footer + " · " + testData(file));
    // A loaded file has no charges of its own: no options for them.
    QVERIFY(!view->findChild<QCheckBox *>("colourByChargeBox")->isVisible());
    // The whole molecule is in view, in the window as it shows.
    QTRY_VERIFY(window->isVisible());
    QVERIFY(drawnPixels(imageOf(view)) > 0);
    QVERIFY(!touchesEdge(imageOf(view)));
    QCOMPARE(view->frameCount(), frames);
    if (frames == 0)
        return;
    QCOMPARE(view->findChild<QLabel *>("frameLabel")->text(), frameLine);
    const QImage first = imageOf(view);
    view->showFrame(frames - 1);
    // The frame is read from the file off the GUI thread.
    QTRY_COMPARE(view->drawnFrame(), frames - 1);
    QVERIFY(differingPixels(first, imageOf(view)) > 100);
}

void TestStructureView::badFilesSayWhyInOneLine_data()
{
    // Qt Test calls this before init(), when there is no working directory yet, so the files go in
    // a folder that lasts as long as the test object.
    badFileRows(badFiles.path());
}

void TestStructureView::badFilesSayWhyInOneLine()
{
    checkBadFile(f->dialogs);
}

void TestStructureView::fileOfTooManyAtomsIsListed()
{
    // The file is made inside the test itself, after init(), so the working directory can hold it.
    checkFileOfTooManyAtoms(workingDir->path(), f->dialogs);
}

// Provides main() with a QApplication. The moc file is included below it because the Q_OBJECT
// class is declared in a source file, not a header.
QTEST_MAIN(TestStructureView)
#include "tst_structure_view.moc"
