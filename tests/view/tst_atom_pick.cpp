// Atoms picked by clicks, in order: added, taken out, started anew after four, let go
// by a click beside them; and the line under the view for each size of pick.

#include "view/atom_pick.h"

#include <QtTest>

// Drives AtomPick directly, without a window. Clicks are atom indices counted from 0, while the
// texts number atoms from 1.
class TestAtomPick : public QObject
{
    Q_OBJECT
  private slots:
    void clicks_data();
    void clicks();
    void numberedAsXtbNumbersThem();
    void lines_data();
    void lines();
};

void TestAtomPick::clicks_data()
{
    QTest::addColumn<QVector<int>>("clicked"); // -1: beside the atoms
    QTest::addColumn<QVector<int>>("picked");
    QTest::newRow("four in the order clicked")
        << QVector<int>{3, 0, 2, 1} << QVector<int>{3, 0, 2, 1};
    // The second click on 1 removes it from 0, 1, 2, and the other two keep their order.
    QTest::newRow("a picked atom clicked again is taken out")
        << QVector<int>{0, 1, 2, 1} << QVector<int>{0, 2};
    // The picks go 0; 0, 1; then 1 once 0 is taken out; then 1, 0, as a returning atom is added at
    // the end.
    QTest::newRow("taken out, then clicked again, it comes last")
        << QVector<int>{0, 1, 0, 0} << QVector<int>{1, 0};
    QTest::newRow("a fifth atom starts a new pick")
        << QVector<int>{0, 1, 2, 3, 7} << QVector<int>{7};
    // With four picked, a click on one of them takes it out and leaves three; only an atom not yet
    // picked starts anew, as 7 does in the row above.
    QTest::newRow("a fifth click on a picked atom still takes it out")
        << QVector<int>{0, 1, 2, 3, 2} << QVector<int>{0, 1, 3};
    QTest::newRow("a click beside the atoms lets them all go")
        << QVector<int>{0, 1, 2, -1} << QVector<int>{};
    QTest::newRow("beside, then an atom") << QVector<int>{5, -1, 4} << QVector<int>{4};
    QTest::newRow("beside with none picked") << QVector<int>{-1} << QVector<int>{};
}

void TestAtomPick::clicks()
{
    QFETCH(QVector<int>, clicked);
    QFETCH(QVector<int>, picked);
    AtomPick pick;
    for (const int atom : clicked)
        pick.click(atom);
    // The order is compared as well as the atoms, since it decides which angle or dihedral is
    // measured.
    QCOMPARE(pick.atoms(), picked);
    pick.clear();
    QCOMPARE(pick.atoms(), QVector<int>());
}

void TestAtomPick::numberedAsXtbNumbersThem()
{
    AtomPick pick;
    // Out of ascending order on purpose: a pick that sorted its atoms would give 1,5,14 instead of
    // 5,1,14.
    for (const int atom : {4, 0, 13})
        pick.click(atom);
    QCOMPARE(pick.coordinate().atoms, (QVector<int>{5, 1, 14}));
    QCOMPARE(pick.coordinate().name(), QStringLiteral("angle 5,1,14"));
    // Index 2 is the third atom, of atomic number 8, hence O3.
    QCOMPARE(pickedAtomLabel({6, 6, 8}, 2), QStringLiteral("O3"));
}

void TestAtomPick::lines_data()
{
    QTest::addColumn<QVector<int>>("clicked");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << QVector<int>{}
                          << "Click atoms to pick them: two for a distance, three for an angle, "
                             "four for a dihedral; Esc lets them go.";
    QTest::newRow("one") << QVector<int>{1} << "H2 · pick one more atom for a distance";
    QTest::newRow("two") << QVector<int>{0, 1} << "O1 H2 · distance 1,2: 1.000 Å";
    // The second atom clicked is the vertex: O1 lies at the origin with H2 on x and H3 on y, so
    // the angle is 90°.
    QTest::newRow("three") << QVector<int>{1, 0, 2} << "H2 O1 H3 · angle 2,1,3: 90.00°";
    // Seen along the H2-O1 axis, which is x, C4 points along z and H3 along y, a quarter turn
    // apart.
    QTest::newRow("four") << QVector<int>{3, 1, 0, 2} << "C4 H2 O1 H3 · dihedral 4,2,1,3: 90.00°";
    // Reversing the four atoms leaves a dihedral's sign as it was, so this is 90° again and not
    // -90°.
    QTest::newRow("four the other way round")
        << QVector<int>{2, 0, 1, 3} << "H3 O1 H2 C4 · dihedral 3,1,2,4: 90.00°";
}

void TestAtomPick::lines()
{
    QFETCH(QVector<int>, clicked);
    QFETCH(QString, line);
    // O at the origin, H on x and y, C above the first H.
    const QVector<int> numbers{8, 1, 1, 6};
    const QVector<Position> places{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}};
    AtomPick pick;
    for (const int atom : clicked)
        pick.click(atom);
    QCOMPARE(pickLine(pick, numbers, places), line);
}

// Needs no application object, as no test here makes a widget or runs an event loop.
QTEST_APPLESS_MAIN(TestAtomPick)
#include "tst_atom_pick.moc"
