// The structure view where it cannot draw: no view module, no OpenGL context (Qt's
// offscreen platform), or a context the drawing cannot use (an X server without
// GLX). CTest runs this once for each; TOVALIN_TEST_NO_VIEW_REASON holds the start
// of the reason the view must give.

#include "structure_window_checks.h"
#include "support/holds_throughout.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"
#include "view/structure_view.h"
#include "view_fixtures.h"

#include <QSlider>
#include <QTableView>
#include <QtTest>

class TestStructureViewFallback : public WindowTest
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void listsTheAtomsAndSaysWhy();
    void framesMoveTheTable();
    void rowsArePickedAsAtomsAre();
    void modesAreListedWithoutMotion();
    void doubleClickListsTheStructure_data();
    void doubleClickListsTheStructure();
    void badFilesSayWhyInOneLine_data();
    void badFilesSayWhyInOneLine();
    void fileOfTooManyAtomsIsListed();

  private:
    QTemporaryDir badFiles; // made before the first test, kept to the last
    // The table's rows as "symbol x y z".
    QStringList tableRows() const;
    std::unique_ptr<StructureView> view;
    QTableView *table = nullptr;
};

void TestStructureViewFallback::init()
{
    openWindow();
    view = std::make_unique<StructureView>();
    view->resize(640, 520);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    table = view->findChild<QTableView *>("atomTable");
}

void TestStructureViewFallback::cleanup()
{
    view.reset();
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

QStringList TestStructureViewFallback::tableRows() const
{
    return atomRows(table);
}

void TestStructureViewFallback::listsTheAtomsAndSaysWhy()
{
    view->setSourceFile("/data/water.xyz");
    view->showMolecule(water());
    const QString reason = qEnvironmentVariable("TOVALIN_TEST_NO_VIEW_REASON");
    QVERIFY(!reason.isEmpty());
    // A drawing that finds its OpenGL unusable says so once it is set up.
    QTRY_VERIFY2(view->statusLine().startsWith("No 3D view: " + reason),
                 qPrintable(view->statusLine()));
    QVERIFY(!view->drawsIn3D());
    QVERIFY(!view->statusLine().endsWith(".."));
    QVERIFY(!view->statusLine().contains('\n'));
    QVERIFY(view->findChild<QLabel *>("viewStatusLabel")->isVisible());

    QVERIFY(table->isVisible());
    QCOMPARE(tableRows(),
             (QStringList{"O 0.000000 0.000000 0.117300", "H 0.000000 0.757200 -0.469200",
                          "H 0.000000 -0.757200 -0.469200"}));
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("x (Å)"));
    QCOMPARE(view->findChild<QLabel *>("structureFooter")->text(),
             QStringLiteral("H2O · 3 atoms · /data/water.xyz"));
    QVERIFY(view->image().isNull());
    QVERIFY(!view->findChild<QPushButton *>("saveImageButton")->isEnabled());
}

void TestStructureViewFallback::framesMoveTheTable()
{
    const Trajectory chain = bendingChain(4);
    view->showTrajectory(chain);
    QTRY_VERIFY(table->isVisible());
    QCOMPARE(table->model()->rowCount(), 29);
    view->findChild<QSlider *>("frameSlider")->setValue(3);
    QCOMPARE(view->currentFrame(), 3);
    const Position &moved = chain.frames[3].positions[0];
    QCOMPARE(tableRows().first(), QStringLiteral("C %1 %2 %3")
                                      .arg(moved.x, 0, 'f', 6)
                                      .arg(moved.y, 0, 'f', 6)
                                      .arg(moved.z, 0, 'f', 6));
    QVERIFY(view->statusLine().startsWith("No 3D view: "));
}

// Rows are picked in the order clicked, as atoms are on the drawing; the table's
// selection shows them, and the line under it what they measure.
void TestStructureViewFallback::rowsArePickedAsAtomsAre()
{
    view->showMolecule(water());
    QTRY_VERIFY(table->isVisible());
    auto *line = view->findChild<QLabel *>("pickLine");
    QVERIFY(line->isVisible());
    const auto clickRow = [&](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(row, 0)).center());
    };
    const auto selectedRows = [&] {
        QVector<int> rows;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    clickRow(2);
    clickRow(0);
    QCOMPARE(view->atomPick().atoms(), (QVector<int>{2, 0}));
    QCOMPARE(selectedRows(), (QVector<int>{0, 2}));
    QCOMPARE(line->text(), QStringLiteral("H3 O1 · distance 3,1: 0.958 Å"));
    clickRow(1);
    QCOMPARE(line->text(), QStringLiteral("H3 O1 H2 · angle 3,1,2: 104.48°"));
    // A picked row clicked again is taken out.
    clickRow(0);
    QCOMPARE(view->atomPick().atoms(), (QVector<int>{2, 1}));
    QCOMPARE(selectedRows(), (QVector<int>{1, 2}));
    // A click below the rows lets them go.
    const QPoint below(4, table->visualRect(table->model()->index(2, 0)).bottom() + 20);
    QVERIFY(!table->indexAt(below).isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QCOMPARE(view->atomPick().atoms(), QVector<int>());
    QCOMPARE(selectedRows(), QVector<int>());
    QVERIFY(line->text().startsWith("Click atoms to pick them"));
    // So does Esc, in the window the chemist works in.
    view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    clickRow(1);
    QCOMPARE(view->atomPick().atoms(), QVector<int>{1});
    QTest::keyClick(table, Qt::Key_Escape);
    QCOMPARE(view->atomPick().atoms(), QVector<int>());
    // Another structure lets go of the pick of the last.
    clickRow(1);
    QSignalSpy changes(view.get(), &StructureView::pickChanged);
    view->showTrajectory(bendingChain(2));
    QCOMPARE(view->atomPick().atoms(), QVector<int>());
    QCOMPARE(changes.size(), 1);
}

void TestStructureViewFallback::modesAreListedWithoutMotion()
{
    view->showModes(water(), waterModes());
    QTRY_VERIFY(table->isVisible());
    auto *list = view->findChild<QListWidget *>("modeList");
    QCOMPARE(list->count(), 4);
    QVERIFY(list->item(0)->text().endsWith("(imaginary)"));
    const QStringList still = tableRows();
    list->setCurrentRow(0);
    // Motion would change the rows from frame to frame; nothing marks that there is
    // none, so the table is watched a while.
    QVERIFY_THROUGHOUT(tableRows() == still, 150);
}

void TestStructureViewFallback::doubleClickListsTheStructure_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("firstRow");
    QTest::newRow("XYZ") << "water.xyz"
                         << "O 0.000000 0.000000 0.117300";
    // Turbomole gives bohr; the table lists ångström.
    QTest::newRow("Turbomole coord") << "view/coord"
                                     << "O 0.000000 0.000000 0.117300";
}

void TestStructureViewFallback::doubleClickListsTheStructure()
{
    QFETCH(QString, file);
    QFETCH(QString, firstRow);
    const QString path = testData(file);
    f->dialogs.nextFileNames << QStringList{path};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    doubleClickItem(f->ui.listWidget, f->ui.listWidget->item(0));
    QCOMPARE(ioFields(f->ui),
             (QStringList{path, paths::fileName(path), folderOf(path), folderOf(path) + "/job_1"}));
    QCOMPARE(structureWindows().size(), 1);
    StructureViewWindow *window = structureWindows().first();
    QVERIFY(waitUntilShown(window));
    QTRY_VERIFY(window->view()->statusLine().startsWith("No 3D view: "));
    table = window->findChild<QTableView *>("atomTable");
    QVERIFY(table->isVisible());
    QCOMPARE(tableRows().size(), 3);
    QCOMPARE(tableRows().first(), firstRow);
    QCOMPARE(footerOf(window), "H2O · 3 atoms · " + path);
}

void TestStructureViewFallback::badFilesSayWhyInOneLine_data()
{
    badFileRows(badFiles.path());
}

void TestStructureViewFallback::badFilesSayWhyInOneLine()
{
    checkBadFile(f->dialogs);
}

void TestStructureViewFallback::fileOfTooManyAtomsIsListed()
{
    checkFileOfTooManyAtoms(workingDir->path(), f->dialogs);
}

QTEST_MAIN(TestStructureViewFallback)
#include "tst_structure_view_fallback.moc"
