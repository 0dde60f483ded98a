// The constraints panel's entries as a table: the rows and cells of a set, the picked
// atoms fixed each once, a coordinate constrained again (either way round) taking the
// new target, scans added, replaced and refused, entries removed with the scans
// renumbered, cells edited in place with what does not read refused in one line, and
// the atom lists of "Fix atoms" cells read as xtb reads them.

#include "constraints/constrained.h"
#include "constraints/constraint_input.h"
#include "constraints/constraint_table_model.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Atoms 1 and 4 fixed, distance 1,2 at 1.2 Å, angle 2,1,3 at auto scanned 100..110 in 3
// steps, dihedral 1,2,3,4 at 60°.
ConstraintSet threeEntries()
{
    // Row 0 of the table holds the fixed atoms, and the constraint at position n is on row n + 1.
    // The fixed atoms are stored unsorted so that a sorted cell can be told from a copied one.
    ConstraintSet set;
    set.fixedAtoms = {4, 1};
    set.constraints << constrained({1, 2}, 1.2) << constrained({2, 1, 3})
                    << constrained({1, 2, 3, 4}, 60.0);
    set.scans << CoordinateScan{1, 100.0, 110.0, 3};
    return set;
}

// Turns the table into one string per row, so that a whole table can be compared at once. A cell
// without data becomes an empty string, which leaves its separators standing: six columns give
// five bars.
QStringList cellRows(const QAbstractItemModel &model, int role = Qt::DisplayRole)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data(role).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Each test builds its own model and drives it by table row, then checks the ConstraintSet behind
// it, the cells shown, or both. Signal spies tell whether a call changed anything: a refused or
// empty change must not emit constraintsChanged.
class TestConstraintTableModel : public QObject
{
    Q_OBJECT
  private slots:
    void rowsOfASet();
    void pickedAtomsAreFixedEachOnce();
    void aCoordinateConstrainedAgainTakesTheNewTarget_data();
    void aCoordinateConstrainedAgainTakesTheNewTarget();
    void scansAreAddedReplacedAndRefused();
    void removingAnEntryRenumbersTheScans();
    void cellsEdited_data();
    void cellsEdited();
    void editedCellsKeepTheRows();
    void atomLists_data();
    void atomLists();
};

void TestConstraintTableModel::rowsOfASet()
{
    ConstraintTableModel model;
    // The spy must exist before setConstraints(), as it records only what is emitted after it is
    // connected.
    QSignalSpy changes(&model, &ConstraintTableModel::constraintsChanged);
    model.setConstraints(threeEntries());
    QCOMPARE(changes.size(), 1);
    // The fixed atoms 4, 1 are shown sorted. Targets and scan ends carry the unit of their
    // coordinate, steps are bare, and rows without a scan leave the last three cells empty.
    QCOMPARE(cellRows(model),
             (QStringList{"fixed atoms|1,4||||", "distance|1,2|1.2 Å|||",
                          "angle|2,1,3|auto|100.0°|110.0°|3", "dihedral|1,2,3,4|60.0°|||"}));
    // Edited as bare numbers.
    QCOMPARE(cellRows(model, Qt::EditRole)[2], QStringLiteral("angle|2,1,3|auto|100.0|110.0|3"));
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Entry", "Atoms", "Target", "Scan from", "to", "Steps"}));
    // -1 stands for a row without a constraint: row 0 holds the fixed atoms and row 4 is past the
    // end. Row 3 is the third constraint, position 2.
    QCOMPARE(model.constraintOn(0), -1);
    QCOMPARE(model.constraintOn(3), 2);
    QCOMPARE(model.constraintOn(4), -1);
    // The same set again changes nothing.
    model.setConstraints(threeEntries());
    QCOMPARE(changes.size(), 1);
}

void TestConstraintTableModel::pickedAtomsAreFixedEachOnce()
{
    ConstraintTableModel model;
    model.fixAtoms({3, 1, 2});
    model.fixAtoms({2, 7});
    // Atom 2 is already fixed, so the second call adds only 7. The set keeps the order of picking;
    // sorting and folding happen only in the cell, "1-3,7".
    QCOMPARE(model.constraints().fixedAtoms, (QVector<int>{3, 1, 2, 7}));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, ConstraintTableModel::Atoms).data().toString(),
             QStringLiteral("1-3,7"));
}

void TestConstraintTableModel::aCoordinateConstrainedAgainTakesTheNewTarget_data()
{
    QTest::addColumn<QVector<int>>("again");
    // The count of constraints afterwards tells a replaced target (still 3) from an added
    // coordinate (4).
    QTest::addColumn<int>("constraints");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVector<int>>("atoms"); // of the row's coordinate afterwards
    QTest::newRow("the same atoms")
        << QVector<int>{1, 2, 3, 4} << 3 << 3 << QVector<int>{1, 2, 3, 4};
    // The atoms keep the order they were first picked in.
    QTest::newRow("the same atoms the other way round")
        << QVector<int>{4, 3, 2, 1} << 3 << 3 << QVector<int>{1, 2, 3, 4};
    // 2,1,3,4 is neither 1,2,3,4 nor its reverse 4,3,2,1. It is another coordinate, so it becomes
    // the fourth constraint, on row 4.
    QTest::newRow("another dihedral of the same atoms")
        << QVector<int>{2, 1, 3, 4} << 4 << 4 << QVector<int>{2, 1, 3, 4};
    QTest::newRow("the distance the other way round")
        << QVector<int>{2, 1} << 3 << 1 << QVector<int>{1, 2};
}

void TestConstraintTableModel::aCoordinateConstrainedAgainTakesTheNewTarget()
{
    QFETCH(QVector<int>, again);
    QFETCH(int, constraints);
    QFETCH(int, row);
    QFETCH(QVector<int>, atoms);
    ConstraintTableModel model;
    model.setConstraints(threeEntries());
    // constrain() returns the table row, not the position in the set. The target 1.5 differs from
    // those already there, so a target left unchanged would show.
    QCOMPARE(model.constrain(constrained(again, 1.5)), row);
    QCOMPARE(model.constraints().constraints.size(), constraints);
    const ConstrainedCoordinate &onRow = model.constraints().constraints[model.constraintOn(row)];
    QCOMPARE(onRow.target, 1.5);
    QCOMPARE(onRow.coordinate.atoms, atoms);
}

void TestConstraintTableModel::scansAreAddedReplacedAndRefused()
{
    ConstraintTableModel model;
    model.setConstraints(threeEntries());
    // scan() takes the table row: row 3 is constraint 2, which is what the stored scan names. No
    // value returned means the scan was taken.
    QCOMPARE(model.scan(3, 0.0, 360.0, 13), std::nullopt);
    QCOMPARE(model.constraints().scans,
             (QVector<CoordinateScan>{{1, 100.0, 110.0, 3}, {2, 0.0, 360.0, 13}}));
    // Scanned again, in place of its scan.
    QCOMPARE(model.scan(2, 95.0, 115.0, 5), std::nullopt);
    // Row 2 is the angle, constraint 1. Its scan is replaced where it stood, so the order of the
    // scans stays the same.
    QCOMPARE(model.constraints().scans[0], (CoordinateScan{1, 95.0, 115.0, 5}));
    // Kept to show that the two refusals below leave the set exactly as it was. The spy is made
    // after the accepted scans, so it should stay empty.
    const ConstraintSet two = model.constraints();
    QSignalSpy changes(&model, &ConstraintTableModel::constraintsChanged);
    QCOMPARE(model.scan(1, 1.0, 2.0, 4),
             QStringLiteral("xtb scans two coordinates at most: take the scan off one of them "
                            "first"));
    // Row 0 holds the fixed atoms, which have no coordinate to scan. This reason is given although
    // two scans are already there.
    QCOMPARE(model.scan(0, 1.0, 2.0, 4),
             QStringLiteral("pick a distance, angle or dihedral of the list to scan"));
    QCOMPARE(model.constraints(), two);
    QCOMPARE(changes.size(), 0);
    // dropScan() also takes the row. The angle's scan goes, the dihedral's keeps its number, and
    // there is room again for the distance that was refused above.
    model.dropScan(2);
    QCOMPARE(model.constraints().scans, (QVector<CoordinateScan>{{2, 0.0, 360.0, 13}}));
    QCOMPARE(model.scan(1, 1.0, 2.0, 4), std::nullopt);
    model.setScanMode(ScanMode::Concerted);
    QCOMPARE(model.constraints().scanMode, ScanMode::Concerted);
}

void TestConstraintTableModel::removingAnEntryRenumbersTheScans()
{
    ConstraintTableModel model;
    ConstraintSet set = threeEntries();
    // With scans on constraints 1 and 2, removing an entry above them must change both numbers.
    set.scans << CoordinateScan{2, 0.0, 180.0, 7};
    model.setConstraints(set);
    model.removeEntry(1); // the distance: the scans' constraints move up
    QCOMPARE(model.constraints().scans,
             (QVector<CoordinateScan>{{0, 100.0, 110.0, 3}, {1, 0.0, 180.0, 7}}));
    model.removeEntry(1); // the angle, with its scan
    QCOMPARE(model.constraints().constraints,
             QVector<ConstrainedCoordinate>{constrained({1, 2, 3, 4}, 60.0)});
    // The dihedral moved from position 1 to 0 when the angle went, and its scan must follow, or it
    // would name a constraint that is not there.
    QCOMPARE(model.constraints().scans, (QVector<CoordinateScan>{{0, 0.0, 180.0, 7}}));
    model.removeEntry(0); // the fixed atoms
    QCOMPARE(model.constraints().fixedAtoms, QVector<int>());
    // Without fixed atoms their row is gone too, so the dihedral is now on row 0 and rows equal
    // positions in the set.
    QCOMPARE(cellRows(model), QStringList{"dihedral|1,2,3,4|60.0°|0.0°|180.0°|7"});
    model.removeEntry(5); // no such row
    QCOMPARE(model.rowCount(), 1);
}

void TestConstraintTableModel::cellsEdited_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::addColumn<QString>("cells");   // the row afterwards
    QTest::newRow("a target with its unit") << 1 << int(ConstraintTableModel::Target) << "1.35 Å"
                                            << ""
                                            << "distance|1,2|1.35 Å|||";
    QTest::newRow("a dihedral's target, negative")
        << 3 << int(ConstraintTableModel::Target) << "-60°"
        << ""
        << "dihedral|1,2,3,4|-60.0°|||";
    // "auto" is taken with blanks around it and in any letter case, and it clears the target.
    QTest::newRow("auto") << 3 << int(ConstraintTableModel::Target) << " AUTO "
                          << ""
                          << "dihedral|1,2,3,4|auto|||";
    // A refused text leaves the old target in the cell.
    QTest::newRow("a target that is no number") << 1 << int(ConstraintTableModel::Target) << "long"
                                                << "\"long\" is not a number"
                                                << "distance|1,2|1.2 Å|||";
    // The text reads as 7, 8, 9, 2, 2; the cell then shows it sorted, without the duplicate and
    // folded: "2,7-9".
    QTest::newRow("the fixed atoms as xtb lists them")
        << 0 << int(ConstraintTableModel::Atoms) << "7 - 9, 2 2"
        << ""
        << "fixed atoms|2,7-9||||";
    QTest::newRow("fixed atoms that do not read") << 0 << int(ConstraintTableModel::Atoms) << "1-x"
                                                  << "'1-x' is no atom or run of atoms"
                                                  << "fixed atoms|1,4||||";
    // A blank list is no fault to atomListOf(), so the model has to refuse it itself. Taking the
    // row away is left to removeEntry().
    QTest::newRow("no fixed atoms left") << 0 << int(ConstraintTableModel::Atoms) << " "
                                         << "no atoms to fix: Remove takes the row away"
                                         << "fixed atoms|1,4||||";
    QTest::newRow("a scan's start") << 2 << int(ConstraintTableModel::ScanFrom) << "95.5"
                                    << ""
                                    << "angle|2,1,3|auto|95.5°|110.0°|3";
    QTest::newRow("a scan's end") << 2 << int(ConstraintTableModel::ScanTo) << "120"
                                  << ""
                                  << "angle|2,1,3|auto|100.0°|120.0°|3";
    QTest::newRow("a scan's steps") << 2 << int(ConstraintTableModel::ScanSteps) << "7"
                                    << ""
                                    << "angle|2,1,3|auto|100.0°|110.0°|7";
    // Steps are a count, so 7.5 is refused, neither rounded nor cut to 7.
    QTest::newRow("steps that are not whole") << 2 << int(ConstraintTableModel::ScanSteps) << "7.5"
                                              << "\"7.5\" is not a number of steps"
                                              << "angle|2,1,3|auto|100.0°|110.0°|3";
}

void TestConstraintTableModel::cellsEdited()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(QString, cells);
    ConstraintTableModel model;
    model.setConstraints(threeEntries());
    // Both spies are made after setConstraints(), so that its own signal is not counted with the
    // edit's.
    QSignalSpy refused(&model, &ConstraintTableModel::editRefused);
    QSignalSpy changes(&model, &ConstraintTableModel::constraintsChanged);
    const QModelIndex cell = model.index(row, column);
    QVERIFY(model.flags(cell) & Qt::ItemIsEditable);
    // The three outcomes must agree: an accepted edit returns true and emits constraintsChanged
    // once, while a refused one returns false and emits editRefused once with the reason.
    QCOMPARE(model.setData(cell, text), refusal.isEmpty());
    QCOMPARE(changes.size(), refusal.isEmpty() ? 1 : 0);
    QCOMPARE(refused.size(), refusal.isEmpty() ? 0 : 1);
    // The refusal's text is looked at only when one is expected, since taking the first entry of
    // an empty spy is not allowed.
    if (!refusal.isEmpty())
        QCOMPARE(refused.first().first().toString(), refusal);
    QCOMPARE(cellRows(model)[row], cells);
}

// Cells that hold nothing to edit refuse; an edit changes the cells in place, so the
// view's selection stays on its row.
void TestConstraintTableModel::editedCellsKeepTheRows()
{
    ConstraintTableModel model;
    model.setConstraints(threeEntries());
    // Fixed atoms have no target, the kind and atoms of a constraint cannot be typed over, and the
    // distance on row 1 has no scan whose start could be changed. Spelling out std::pair once lets
    // the compiler deduce the type of the list.
    for (const auto &[row, column] : {std::pair{0, int(ConstraintTableModel::Target)},
                                      {1, int(ConstraintTableModel::Entry)},
                                      {1, int(ConstraintTableModel::Atoms)},
                                      {1, int(ConstraintTableModel::ScanFrom)}}) {
        QVERIFY(!(model.flags(model.index(row, column)) & Qt::ItemIsEditable));
        // Views ask flags() before they open an editor, but setData() can be called directly, so
        // it must refuse by itself.
        QVERIFY(!model.setData(model.index(row, column), "5"));
    }
    // A view drops its selection when the model is reset but keeps it on dataChanged, so the two
    // signals are counted apart.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(3, ConstraintTableModel::Target), "65"));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(cells.size(), 1);
    // The distance 3,4 is new and adds a row. Here a reset is expected, unlike for the edit above.
    model.constrain(constrained({3, 4}));
    QCOMPARE(resets.size(), 1);
}

void TestConstraintTableModel::atomLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QVector<int>>("atoms");
    QTest::addColumn<QString>("problem");
    QTest::newRow("runs and single atoms") << "1-4,7" << QVector<int>{1, 2, 3, 4, 7} << "";
    // Blanks around the dash belong to the run, while other blanks part atoms: 9, then 3 to 5. The
    // order of the text is kept.
    QTest::newRow("blanks part them too") << "9 3  - 5" << QVector<int>{9, 3, 4, 5} << "";
    QTest::newRow("empty") << "" << QVector<int>{} << "";
    QTest::newRow("a run backwards")
        << "5-3" << QVector<int>{} << "'5-3' is no atom or run of atoms";
    // Atoms are numbered from 1, so 0 is refused like any other text that names no atom.
    QTest::newRow("atom 0") << "0" << QVector<int>{} << "'0' is no atom or run of atoms";
    // This run has 1000001 atoms, one more than the limit.
    QTest::newRow("too many") << "1-1000001" << QVector<int>{} << "more than 1000000 atoms";
}

void TestConstraintTableModel::atomLists()
{
    QFETCH(QString, list);
    QFETCH(QVector<int>, atoms);
    QFETCH(QString, problem);
    const Result<QVector<int>> read = atomListOf(list);
    // An error becomes its text and a success an empty string, so one comparison covers both cases
    // and an unexpected error shows its reason.
    QCOMPARE(errorOf(read) ? *errorOf(read) : QString(), problem);
    // Only a list that reads holds atoms; std::get would throw on an error.
    if (problem.isEmpty())
        QCOMPARE(std::get<QVector<int>>(read), atoms);
}

// The guiless main creates a QCoreApplication without a GUI, which is enough for a model tested
// without a view.
QTEST_GUILESS_MAIN(TestConstraintTableModel)
#include "tst_constraint_table_model.moc"
