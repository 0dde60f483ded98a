// A job's constraints read back out of its control input: what the panel writes reads
// back as the panel's values; what a chemist writes by hand reads as they meant it;
// constraints are numbered across groups as xtb numbers them; and text that cannot be
// told says why in one line, while text that asks for nothing is no fault.

#include "constraints/constrained.h"
#include "constraints/constraint_input.h"
#include "constraints/control_input_merge.h"

#include <QtTest>

#include <random>

// QTest::addColumn<ConstraintSet>() and QFETCH look the type up in Qt's metatype system. The macro
// specializes a Qt template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ConstraintSet)

namespace {

// For texts that are expected to read. It hands back only the set, so fixed elements named in the
// text go unnoticed here; fixedElements() looks at those itself.
ConstraintSet readSet(const QByteArray &text)
{
    const Result<ControlConstraints> read = readControlConstraints(text);
    // qFatal ends the whole test program, not just the row. QVERIFY and QCOMPARE cannot stand
    // here, as they leave a function by a plain return and this one has a value to give.
    if (const QString *why = errorOf(read))
        qFatal("does not read: %s", qPrintable(*why));
    return std::get<ControlConstraints>(read).set;
}

} // namespace

// QtTest calls each _data slot first and then runs the slot of the same name once per row. The
// rows fall into three outcomes: a set that is read, an error text, and a successful read that
// asks for nothing.
class TestConstraintInput : public QObject
{
    Q_OBJECT
  private slots:
    void panelBlocksReadBack_data();
    void panelBlocksReadBack();
    void handWritten_data();
    void handWritten();
    void fixedElements();
    void unreadable_data();
    void unreadable();
    void nothingAsked_data();
    void nothingAsked();
};

void TestConstraintInput::panelBlocksReadBack_data()
{
    QTest::addColumn<ConstraintSet>("set");

    ConstraintSet set;
    set.constraints << constrained({1, 2, 3, 4}, 60.0);
    set.forceConstant = 1.0;
    // A scan names its constraint by position from 0, while the text counts from 1: this one is
    // written as "1: 0.0,360.0,13".
    set.scans << CoordinateScan{0, 0.0, 360.0, 13};
    QTest::newRow("the butane scan") << set;

    set = ConstraintSet();
    // In ascending order on purpose: the list is written sorted and folded, "1-4,7", so another
    // order of picking would not come back.
    set.fixedAtoms = {1, 2, 3, 4, 7};
    // The distance has no target. It is written as "auto" and must come back without one, not as a
    // number.
    set.constraints << constrained({1, 2}) << constrained({2, 1, 3}, 100.5);
    QTest::newRow("fixed atoms, a value of the structure, a target") << set;

    set = ConstraintSet();
    set.constraints << constrained({1, 2}, 0.95) << constrained({2, 1, 3}, 100.0);
    set.scans << CoordinateScan{0, 0.9, 1.1, 3} << CoordinateScan{1, 100.0, 120.0, 3};
    QTest::newRow("two scans, sequential") << set;
    // The row above took its copy of the set when it was streamed in, so changing the mode here
    // leaves it sequential.
    set.scanMode = ScanMode::Concerted;
    QTest::newRow("two scans, concerted") << set;
}

// In the editor's text as the panel writes it, between its comment lines.
void TestConstraintInput::panelBlocksReadBack()
{
    QFETCH(ConstraintSet, set);
    // The $opt group already in the text makes the reader find the panel's groups among others.
    const QString text =
        writePanelBlocks(QStringLiteral("$opt\n    engine=lbfgs\n$end\n"), controlBlocks(set));
    QCOMPARE(readSet(text.toUtf8()), set);
}

void TestConstraintInput::handWritten_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ConstraintSet>("set");

    ConstraintSet set;
    set.constraints << constrained({1, 2, 3, 4}, 60.0) << constrained({5, 6});
    set.scans << CoordinateScan{0, 0.0, 360.0, 13};
    // The dihedral is constraint 1 and the distance constraint 2, though a scan and an $opt group
    // stand between their two $constrain groups. "1:" in the scan is therefore position 0 of the
    // set.
    QTest::newRow("constraints numbered across groups, in the order of the file")
        << QByteArray("$constrain\n   dihedral: 1,2,3,4,60.0\n$scan\n   1: 0.0,360.0,13\n$end\n"
                      "$opt\n   engine=lbfgs\n$end\n$constrain\n   distance: 5,6,auto\n$end\n")
        << set;

    set = ConstraintSet();
    set.fixedAtoms = {1, 2, 3, 7};
    set.constraints << constrained({1, 2}, 1.05);
    set.forceConstant = 0.5;
    // "1 - 3, 7" gives 1, 2, 3, 7 once the comment is cut off. $CONSTRAIN closes $fix without an
    // $end, and the carriage returns must not stick to the values.
    QTest::newRow("blanks, tabs, comments and letter case as people type them")
        << QByteArray("# my input\n  $fix   \n\tatoms: 1 - 3, 7  # the ring\n$CONSTRAIN\r\n"
                      "   force constant = 0.5\r\n\tDistance : 1, 2 , 1.05\r\n$end\n")
        << set;

    set = ConstraintSet();
    set.fixedAtoms = {4, 5, 6, 2};
    // The second list is appended, and the order of the file is kept: 4, 5, 6, 2. The end of the
    // text closes the group.
    QTest::newRow("atoms parted by blanks, lists adding up")
        << QByteArray("$fix\n   atoms: 4 5 6\n   atoms: 2\n") << set;

    set = ConstraintSet();
    set.constraints << constrained({1, 2}, 0.01) << constrained({2, 1, 3}, 104.5);
    // Fortran takes "d" as an exponent letter too: 1d-2 is 0.01, and 1.045E2 is 104.5.
    QTest::newRow("numbers as Fortran writes them")
        << QByteArray("$constrain\n   distance: 1,2,1d-2\n   angle: 2,1,3,1.045E2\n") << set;

    set = ConstraintSet();
    set.constraints << constrained({1, 2}) << constrained({2, 1, 3}, 100.0);
    set.scans << CoordinateScan{1, 100.0, 120.0, 3} << CoordinateScan{0, 0.9, 1.1, 5};
    set.scanMode = ScanMode::Concerted;
    // What stands before the semicolon becomes constraint 2, after the distance, and what follows
    // is its scan. The scans keep the order of the file, so position 1 comes before position 0.
    // The unequal steps (3 and 5) still read; constraintSetProblem() is what refuses them.
    QTest::newRow("a scan that constrains its own coordinate, mode in any case")
        << QByteArray("$constrain\n   distance: 1,2,auto\n$scan\n   mode = Concerted\n"
                      "   angle: 2,1,3,100.0; 100.0,120.0,3\n   1: 0.9,1.1,5\n$end\n")
        << set;

    set = ConstraintSet();
    set.constraints << constrained({1, 2}, 1.0);
    QTest::newRow("a line holding \"$\" ends the group, as it does for xtb")
        << QByteArray("$constrain\n   distance: 1,2,1.0\n   $x\n   distance: 3,4,1.0\n") << set;

    set = ConstraintSet();
    set.fixedAtoms = {3};
    QTest::newRow("what stands outside the groups, and other keys, are passed over")
        << QByteArray("atoms: 1\ndistance: 1,2,1.0\n$fix\n   freeze: 2\n   atoms: 3\n"
                      "   shake: 1,2\n$end\ndistance: 1,2,3.0\n$md\n   atoms: 4\n")
        << set;
}

void TestConstraintInput::handWritten()
{
    QFETCH(QByteArray, text);
    QFETCH(ConstraintSet, set);
    QCOMPARE(readSet(text), set);
}

void TestConstraintInput::fixedElements()
{
    const Result<ControlConstraints> read =
        readControlConstraints("$fix\n   elements: C, h 8\n   atoms: 2\n$end\n");
    QVERIFY(!errorOf(read));
    const ControlConstraints &constraints = std::get<ControlConstraints>(read);
    // Symbols in any case and atomic numbers both become atomic numbers, in the order listed. They
    // stay apart from fixedAtoms because the text alone does not tell which atoms are of an
    // element.
    QCOMPARE(constraints.fixedElements, (QVector<int>{6, 1, 8}));
    QCOMPARE(constraints.set.fixedAtoms, QVector<int>{2});
}

void TestConstraintInput::unreadable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");

    QTest::newRow("an atom that is no number") << QByteArray("$constrain\n   distance: 1,x,1.0\n")
                                               << "line 2: 'distance: 1,x,1.0': 'x' is no atom";
    QTest::newRow("a value too few") << QByteArray("$constrain\n   angle: 1,2,3\n")
                                     << "line 2: 'angle: 1,2,3' needs 3 atoms and a value";
    QTest::newRow("a target that is no number")
        << QByteArray("\n\n$constrain\n   dihedral: 1,2,3,4,sixty\n")
        << "line 4: 'dihedral: 1,2,3,4,sixty': 'sixty' is no value";
    QTest::newRow("an atom twice") << QByteArray("$constrain\n   angle: 1,2,1,90\n")
                                   << "line 2: 'angle: 1,2,1,90' names an atom twice";
    QTest::newRow("kinds of constraint not checked")
        << QByteArray("$constrain\n   center: 3,1.0\n")
        << "line 2: $constrain: 'center' constraints are not checked";
    // Constraints get their numbers as the file is read down, so a dihedral further below does not
    // make "1" valid here.
    QTest::newRow("a scan before its constraint")
        << QByteArray("$scan\n   1: 0.0,360.0,13\n$constrain\n   dihedral: 1,2,3,4,60\n")
        << "line 2: $scan: '1' names no constraint before it";
    QTest::newRow("a scan of one step")
        << QByteArray("$constrain\n   distance: 1,2,1.0\n$scan\n   1: 1.0,1.0,1\n")
        << "line 4: $scan: '1.0,1.0,1' is not \"from,to,steps\" with two steps or more";
    QTest::newRow("a mode xtb does not know")
        << QByteArray("$scan\n   mode=grid\n")
        << "line 2: the scan mode 'grid' is neither sequential nor concerted";
    QTest::newRow("a force constant that is no number")
        << QByteArray("$constrain\n   force constant=strong\n")
        << "line 2: the force constant 'strong' is not a number";
    QTest::newRow("a run without end")
        << QByteArray("$fix\n   atoms: 1-999999999\n") << "line 2: $fix: more than 1000000 atoms";
    QTest::newRow("a run backwards")
        << QByteArray("$fix\n   atoms: 7-3\n") << "line 2: $fix: '7-3' is no atom or run of atoms";
    QTest::newRow("no element") << QByteArray("$fix\n   elements: Xx\n")
                                << "line 2: $fix: 'Xx' is no element";
    // The escape byte comes back as U+FFFD, so a message cannot carry a terminal sequence into
    // whatever shows it.
    QTest::newRow("control characters are not shown as they are")
        << QByteArray("$constrain\n   distance: 1,\x1b[2J,1.0\n")
        << QString::fromUtf8("line 2: 'distance: 1,\uFFFD[2J,1.0': '\uFFFD[2J' is no atom");
}

void TestConstraintInput::unreadable()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    const Result<ControlConstraints> read = readControlConstraints(text);
    // errorOf() gives a null pointer for a text that reads, so this check must come before the
    // dereference below.
    QVERIFY(errorOf(read));
    QCOMPARE(*errorOf(read), problem);
}

void TestConstraintInput::nothingAsked_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("the window's MD input") << QByteArray("$md\n    temp=298.15\n$end\n");
    QTest::newRow("the window's unfilled Fix template")
        << QByteArray("$fix\n    atoms: \n    elements: \n$end\n");
    // In $constrain the keys atoms and elements do not fix anything as they do in $fix. They are
    // passed over, whereas "center" is refused.
    QTest::newRow("position constraints, not checked")
        << QByteArray("$constrain\n   atoms: 1-3\n   elements: C\n   all bonds=true\n$end\n");
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(3);
    QByteArray garbage(64 * 1024, '\0');
    for (char &c : garbage)
        c = char(random() % 256);
    QTest::newRow("bytes of no text") << garbage;
}

void TestConstraintInput::nothingAsked()
{
    QFETCH(QByteArray, text);
    const Result<ControlConstraints> read = readControlConstraints(text);
    // The message may be evaluated even when the check passes, hence the test for null before the
    // dereference.
    QVERIFY2(!errorOf(read), qPrintable(errorOf(read) ? *errorOf(read) : QString()));
    QVERIFY(std::get<ControlConstraints>(read).asksForNothing());
}

QTEST_APPLESS_MAIN(TestConstraintInput)
#include "tst_constraint_input.moc"
