// A structure's constraints written as xtb's control groups: the block a working scan
// needs, byte for byte; atom lists folded into runs; numbers as the input writes them;
// the sets xtb cannot be given, each with its line; and the tasks they act in.

#include "constraints/constrained.h"
#include "constraints/constraint_set.h"

#include <QtTest>

// Both types are columns of the tables below, which QtTest stores through Qt's metatype system.
Q_DECLARE_METATYPE(ConstraintSet)
Q_DECLARE_METATYPE(Task)

namespace {

// The butane scan that runs with xtb 6.5.1: carbons 1 to 4 from 0° to 360° in 13 steps.
ConstraintSet butaneScan()
{
    // A set without problems: the rows of problems_data() start from it and spoil one field, so
    // the expected message can have only one cause.
    ConstraintSet set;
    set.constraints << constrained({1, 2, 3, 4}, 60.0);
    set.forceConstant = 1.0;
    set.scans << CoordinateScan{0, 0.0, 360.0, 13};
    return set;
}

} // namespace

// blocks() ties the two main functions together: a set must first pass constraintSetProblem() and
// is then compared as controlBlocks() writes it. problems() covers the sets that must not pass,
// and the other slots test the pieces: lists, numbers, scan values and tasks.
class TestConstraintSet : public QObject
{
    Q_OBJECT
  private slots:
    void atomLists_data();
    void atomLists();
    void numbers_data();
    void numbers();
    void blocks_data();
    void blocks();
    void problems_data();
    void problems();
    void scanValues();
    void tasks_data();
    void tasks();
};

void TestConstraintSet::atomLists_data()
{
    QTest::addColumn<QVector<int>>("atoms");
    QTest::addColumn<QString>("list");
    // The atoms are sorted before they are folded: 7, 3, 1, 4, 2 becomes 1, 2, 3, 4, 7 and then
    // "1-4,7".
    QTest::newRow("a run and one more, picked in any order")
        << QVector<int>{7, 3, 1, 4, 2} << "1-4,7";
    // A run needs at least three atoms in a row; a pair is written with a comma.
    QTest::newRow("two in a row stay two") << QVector<int>{5, 6} << "5,6";
    QTest::newRow("three in a row fold") << QVector<int>{5, 6, 7} << "5-7";
    // Duplicates must go before folding: 2, 2, 3, 1 becomes 1, 2, 3, which is one run.
    QTest::newRow("picked twice, written once") << QVector<int>{2, 2, 3, 1} << "1-3";
    QTest::newRow("runs apart") << QVector<int>{1, 2, 3, 10, 11, 12, 14} << "1-3,10-12,14";
    QTest::newRow("one atom") << QVector<int>{9} << "9";
    QTest::newRow("none") << QVector<int>{} << "";
}

void TestConstraintSet::atomLists()
{
    QFETCH(QVector<int>, atoms);
    QFETCH(QString, list);
    QCOMPARE(foldedAtomList(atoms), list);
}

void TestConstraintSet::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // A whole number keeps a decimal, so 60 is written "60.0".
    QTest::newRow("whole") << 60.0 << "60.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    // The sign of a negative zero is dropped, so the text does not depend on how the zero was
    // computed.
    QTest::newRow("negative zero") << -0.0 << "0.0";
    QTest::newRow("as typed") << 1.05 << "1.05";
    QTest::newRow("negative") << -0.5 << "-0.5";
    // All 17 significant digits must survive; a shorter form would read back as a different
    // double.
    QTest::newRow("many digits, all kept") << 109.47122063449069 << "109.47122063449069";
    QTest::newRow("small, without an exponent") << 0.0001 << "0.0001";
    QTest::newRow("large") << 360.0 << "360.0";
}

void TestConstraintSet::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(controlNumber(value), text);
}

void TestConstraintSet::blocks_data()
{
    QTest::addColumn<ConstraintSet>("set");
    QTest::addColumn<QString>("blocks");

    // With a single scan no mode line is written, and one $end closes both groups, since the $scan
    // line already ends $constrain.
    QTest::newRow("the butane scan that works with xtb 6.5.1, byte for byte")
        << butaneScan()
        << "$constrain\n   force constant=1.0\n   dihedral: 1,2,3,4,60.0\n$scan\n"
           "   1: 0.0,360.0,13\n$end\n";

    ConstraintSet fixOnly;
    fixOnly.fixedAtoms = {4, 1, 2, 3, 7};
    QTest::newRow("fixed atoms alone") << fixOnly << "$fix\n   atoms: 1-4,7\n$end\n";

    ConstraintSet all;
    all.fixedAtoms = {1};
    all.constraints << constrained({1, 2}) << constrained({2, 1, 3}, 100.0);
    // A constraint without a target is written "auto". With no force constant in the set there is
    // no line for it, which leaves the choice to xtb.
    QTest::newRow("fixed, a distance at its value, an angle at a target, xtb's force constant")
        << all
        << "$fix\n   atoms: 1\n$constrain\n   distance: 1,2,auto\n   angle: 2,1,3,100.0\n$end\n";

    ConstraintSet sequential;
    sequential.constraints << constrained({1, 2}, 0.95) << constrained({2, 1, 3}, 100.0);
    sequential.forceConstant = 1.0;
    sequential.scans << CoordinateScan{0, 0.9, 1.1, 3} << CoordinateScan{1, 100.0, 120.0, 3};
    // The mode line appears only now that there are two scans.
    QTest::newRow("two scans, one after the other")
        << sequential
        << "$constrain\n   force constant=1.0\n   distance: 1,2,0.95\n   angle: 2,1,3,100.0\n"
           "$scan\n   mode=sequential\n   1: 0.9,1.1,3\n   2: 100.0,120.0,3\n$end\n";

    ConstraintSet concerted = sequential;
    concerted.scanMode = ScanMode::Concerted;
    QTest::newRow("two scans together")
        << concerted
        << "$constrain\n   force constant=1.0\n   distance: 1,2,0.95\n   angle: 2,1,3,100.0\n"
           "$scan\n   mode=concerted\n   1: 0.9,1.1,3\n   2: 100.0,120.0,3\n$end\n";

    ConstraintSet second;
    // The atoms keep the order given, 5,1,6, because the middle one is the corner of the angle;
    // only the fixed atoms are sorted. The scan's position 1 becomes "2:" in the text.
    second.constraints << constrained({5, 1, 6}) << constrained({2, 8}, 1.15);
    second.scans << CoordinateScan{1, 1.1, 1.2, 3};
    QTest::newRow("the second constraint scanned")
        << second
        << "$constrain\n   angle: 5,1,6,auto\n   distance: 2,8,1.15\n$scan\n   2: "
           "1.1,1.2,3\n$end\n";

    // An empty set gives an empty text, without even an $end.
    QTest::newRow("nothing asked, nothing written") << ConstraintSet() << "";
}

void TestConstraintSet::blocks()
{
    QFETCH(ConstraintSet, set);
    QFETCH(QString, blocks);
    // 14 is the number of atoms in the structure, as in butane, and the highest atom named by
    // these rows is 8.
    QCOMPARE(constraintSetProblem(set, 14), std::nullopt);
    QCOMPARE(controlBlocks(set), blocks);
}

void TestConstraintSet::problems_data()
{
    QTest::addColumn<ConstraintSet>("set");
    QTest::addColumn<QString>("problem"); // for a structure of 14 atoms

    ConstraintSet set;
    set.fixedAtoms = {15};
    QTest::newRow("fixing an atom past the last")
        << set << "the structure has no atom 15 to fix (it has 14)";

    set = ConstraintSet();
    set.constraints << constrained({1, 20});
    QTest::newRow("a distance to an atom past the last")
        << set << "distance 1,20: the structure has no atom 20 (it has 14)";

    set = ConstraintSet();
    // Atom 1 stands at both ends, so three entries name only two different atoms.
    set.constraints << constrained({1, 2, 1});
    QTest::newRow("an atom twice")
        << set << "a constraint needs two, three or four different atoms";

    set = ConstraintSet();
    set.constraints << constrained({1, 2}, -1.0);
    QTest::newRow("a distance below 0") << set << "distance 1,2: a distance must be above 0 Å";

    set = ConstraintSet();
    set.constraints << constrained({1, 2, 3}, 190.0);
    QTest::newRow("an angle past 180") << set << "angle 1,2,3: an angle must be from 0° to 180°";

    set = ConstraintSet();
    // NaN answers false to "below" and "above" alike, so a plain range check would let it through.
    set.constraints << constrained({1, 2, 3}, qQNaN());
    QTest::newRow("a target that is no number") << set << "angle 1,2,3: the target is not a number";

    set = butaneScan();
    // Zero is not the same as leaving the force constant unset, which is allowed.
    set.forceConstant = 0.0;
    QTest::newRow("a force constant of 0") << set << "the force constant must be above 0";

    set = butaneScan();
    set.scans[0].steps = 1;
    QTest::newRow("a scan of one step, on which xtb 6.5.1 stops")
        << set << "dihedral 1,2,3,4: a scan needs at least two steps";

    set = butaneScan();
    // One past the end: the set has a single constraint, at position 0.
    set.scans[0].constraint = 1;
    QTest::newRow("a scan of a constraint that is not there")
        << set << "a scan needs a constrained coordinate to scan";

    set = butaneScan();
    // Two scans are within xtb's limit, so what remains to be refused is that both name constraint
    // 0.
    set.scans << set.scans[0];
    QTest::newRow("a coordinate scanned twice") << set << "dihedral 1,2,3,4 is scanned twice";

    set = ConstraintSet();
    set.constraints << constrained({1, 2}) << constrained({1, 2, 3}) << constrained({2, 3});
    set.scans << CoordinateScan{0, 1, 2, 3} << CoordinateScan{1, 100, 120, 3}
              << CoordinateScan{2, 1, 2, 3};
    QTest::newRow("three scans") << set << "xtb scans one or two coordinates, not 3";

    set = ConstraintSet();
    set.constraints << constrained({1, 2}) << constrained({1, 2, 3});
    set.scans << CoordinateScan{0, 1, 2, 3} << CoordinateScan{1, 100, 120, 5};
    set.scanMode = ScanMode::Concerted;
    QTest::newRow("concerted with other steps")
        << set << "a concerted scan takes both coordinates in the same number of steps (3 and 5)";

    // Back to sequential, where 3 and 5 steps may differ; otherwise the concerted problem would
    // still be in the set.
    set.scanMode = ScanMode::Sequential;
    set.scans[0].from = 0;
    QTest::newRow("a distance scanned from 0")
        << set << "distance 1,2: a scanned distance must stay above 0 Å";

    // The distance's start is mended before the angle's end is spoiled, because only one problem
    // is reported per set.
    set.scans[0].from = 1;
    set.scans[1].to = 200;
    QTest::newRow("an angle scanned past 180")
        << set << "angle 1,2,3: a scanned angle must stay from 0° to 180°";
}

void TestConstraintSet::problems()
{
    QFETCH(ConstraintSet, set);
    QFETCH(QString, problem);
    QCOMPARE(constraintSetProblem(set, 14), std::optional<QString>(problem));
}

// The values a scan asks for, as xtb computes them: both ends, equal steps between.
void TestConstraintSet::scanValues()
{
    // 13 steps are 13 values with 12 intervals, so the spacing is 360 / 12 = 30°: value 1 is 30,
    // value 6 is 180 and value 12 is the end.
    const CoordinateScan scan{0, 0.0, 360.0, 13};
    QCOMPARE(scan.valueAt(0), 0.0);
    QCOMPARE(scan.valueAt(1), 30.0);
    QCOMPARE(scan.valueAt(6), 180.0);
    QCOMPARE(scan.valueAt(12), 360.0);
    // A scan may run downwards: (0.9 - 1.2) / 3 = -0.1, so value 1 is 1.1. The tolerance allows
    // for the rounding of these decimals.
    const CoordinateScan down{0, 1.2, 0.9, 4};
    QVERIFY(std::fabs(down.valueAt(1) - 1.1) < 1e-12);
}

void TestConstraintSet::tasks_data()
{
    QTest::addColumn<Task>("task");
    QTest::addColumn<bool>("acts");
    QTest::newRow("geometrical optimization") << Task::Optimization << true;
    QTest::newRow("optimization + frequencies") << Task::OptimizationAndFrequencies << true;
    QTest::newRow("single point") << Task::SinglePoint << false;
    QTest::newRow("frequencies") << Task::Frequencies << false;
    QTest::newRow("dynamics") << Task::Dynamics << false;
}

void TestConstraintSet::tasks()
{
    QFETCH(Task, task);
    QFETCH(bool, acts);
    const std::optional<QString> problem = taskProblem(task);
    QCOMPARE(problem.has_value(), !acts);
    // An acting task has no problem to show, so the text is compared only where there is one.
    if (problem)
        QCOMPARE(*problem, QStringLiteral("constraints and scans act only in an optimization: "
                                          "choose the task \"Geometrical optimization\" or "
                                          "\"Optimization + Frequencies\""));
}

QTEST_APPLESS_MAIN(TestConstraintSet)
#include "tst_constraint_set.moc"
