// Whether xtb kept a job's constraints, told from its folder: each tolerance on both
// sides of its edge; dihedrals on the circle; a scan's frames against what each was
// asked; the real runs, one kept and one that xtb left off its target; nothing said
// where nothing was asked or nothing was optimized; and files that are not what their
// names say, which give "could not be checked" and nothing worse.

#include "constraints/constraint_check.h"
#include "support/case_folder.h"
#include "support/pipe_in_place.h"
#include "support/xtb_runs.h"

#include <QtTest>

namespace {

// Water as the tests' structure has it: O, then the two H.
const QByteArray waterXyz = "3\nwater\nO 0.0 0.0 0.1173\nH 0.0 0.7572 -0.4692\n"
                            "H 0.0 -0.7572 -0.4692\n";

// Water with its first hydrogen moved along the O-H bond to `oh` Å and its oxygen
// shifted by `shift` Å along x; the other hydrogen where it was.
QByteArray waterWith(double oh, double shift = 0)
{
    // The O-H bond of waterXyz has the components 0.7572 along y and -0.4692 - 0.1173 = -0.5865
    // along z, which makes it 0.9578 Å long.
    const double length = std::hypot(0.7572, -0.5865);
    // The bond's direction scaled to the wanted length, starting from the oxygen: for 0.949 Å, y
    // is 0.750259 and z is -0.463824. Both are worked out from the unshifted oxygen, so with a
    // shift the O-H distance is longer than `oh`: 0.9578 Å and a shift of 0.5 Å give 1.080 Å.
    const double y = 0.7572 / length * oh, z = 0.1173 - 0.5865 / length * oh;
    // Six decimals keep the rounding far below the 0.001 Å by which the rows stand off the edge of
    // a tolerance.
    return QStringLiteral("3\n energy: -5.07 gnorm: 0.0001 xtb: 6.5.1 (unknown)\n"
                          "O %1 0.0 0.1173\nH 0.0 %2 %3\nH 0.0 -0.7572 -0.4692\n")
        .arg(shift, 0, 'f', 6)
        .arg(y, 0, 'f', 6)
        .arg(z, 0, 'f', 6)
        .toLatin1();
}

ConstraintCheck checkOf(const CaseFolder &folder, const QString &structure = "water.xyz")
{
    return checkConstraintsKept(folder.path(), structure);
}

// Copies the plain files of a recorded run and stops at the first that cannot be written. Tests
// that need another input.inp write it after this call, as the run may bring its own.
bool copyRun(const CaseFolder &folder, const QString &run)
{
    for (const QString &name : QDir(xtbruns::folder(run)).entryList(QDir::Files))
        if (!folder.write(name, xtbruns::file(run, name)))
            return false;
    return true;
}

} // namespace

class TestConstraintCheck : public QObject
{
    Q_OBJECT
  private slots:
    void finalGeometry_data();
    void finalGeometry();
    void scanFrames_data();
    void scanFrames();
    void realRuns_data();
    void realRuns();
    void nothingToSay_data();
    void nothingToSay();
    void cannotBeChecked_data();
    void cannotBeChecked();
    void namedPipesAreRefused_data();
    void namedPipesAreRefused();
};

void TestConstraintCheck::finalGeometry_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("optimized");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line");

    const QByteArray distance = "$constrain\n   distance: 1,2,1.0\n$end\n";
    // With the next row this brackets the distance tolerance at 0.05 Å: 0.951 Å against a target
    // of 1.0 is 0.049 off and kept, 0.949 Å is 0.051 off and reported.
    QTest::newRow("a distance 0.049 Å off is kept")
        << distance << waterWith(0.951) << int(ConstraintCheck::Kept) << "";
    QTest::newRow("a distance 0.051 Å off is not")
        << distance << waterWith(0.949) << int(ConstraintCheck::NotKept)
        << "constraints not kept: distance 1,2: target 1.000 Å, found 0.949 Å";
    QTest::newRow("a distance too long is not kept either")
        << distance << waterWith(1.06) << int(ConstraintCheck::NotKept)
        << "constraints not kept: distance 1,2: target 1.000 Å, found 1.060 Å";
    // The target is not in the input but measured in water.xyz, 0.958 Å; the optimized bond of
    // 1.0178 Å is 0.06 Å longer. The block also ends without $end and must still be read.
    QTest::newRow("auto holds the structure's own value")
        << QByteArray("$constrain\n   distance: 1,2,auto\n") << waterWith(0.9578 + 0.06)
        << int(ConstraintCheck::NotKept)
        << "constraints not kept: distance 1,2: target 0.958 Å, found 1.018 Å";

    const QByteArray fixed = "$fix\n   atoms: 1\n$end\n";
    // The edge for fixed atoms lies at 0.01 Å, between this row and the next. Only the oxygen is
    // shifted, so the full shift is reported just when positions are compared as they stand;
    // laying the two geometries over each other first would share it out among the atoms.
    QTest::newRow("a fixed atom 0.009 Å away is kept")
        << fixed << waterWith(0.9578, 0.009) << int(ConstraintCheck::Kept) << "";
    QTest::newRow("a fixed atom 0.011 Å away is not")
        << fixed << waterWith(0.9578, 0.011) << int(ConstraintCheck::NotKept)
        << "constraints not kept: fixed atom 1: moved 0.011 Å";
    // The elements cover the three atoms, but the line lists just those that moved too far: the
    // oxygen by 0.020 Å and atom 2 by 1.2 - 0.9578 = 0.242 Å. Atom 3 stays where it was and is
    // left out.
    QTest::newRow("atoms fixed by element, the one furthest away named")
        << QByteArray("$fix\n   elements: O,H\n") << waterWith(1.2, 0.02)
        << int(ConstraintCheck::NotKept)
        << "constraints not kept: fixed atoms 1,2: atom 2 moved 0.242 Å";

    // The H-O-H angle of the structure, which ends the optimization unchanged: 104.48°.
    QTest::newRow("an angle 1.5° off is kept") << QByteArray("$constrain\n   angle: 2,1,3,102.98\n")
                                               << waterXyz << int(ConstraintCheck::Kept) << "";
    // The structure's 104.48° is 2.50° from this target and 1.50° from the one in the row above,
    // so the two rows have the angle tolerance of 2° between them.
    QTest::newRow("an angle 2.5° off is not")
        << QByteArray("$constrain\n   angle: 2,1,3,101.98\n") << waterXyz
        << int(ConstraintCheck::NotKept)
        << "constraints not kept: angle 2,1,3: target 101.98°, found 104.48°";

    // Four atoms in one plane with the ends on opposite sides of the middle bond, a dihedral of
    // exactly 180°, where the sign of the angle flips.
    const QByteArray flat = "4\nflat\nC 1 0 0\nC 0 0 0\nC 0 0 1\nC -1 0 1\n";
    // Plain subtraction would give 180 - (-179) = 359° and a false miss; the way round the circle
    // is 1°.
    QTest::newRow("a dihedral held at -179° found at 180° is 1° off")
        << QByteArray("$constrain\n   dihedral: 1,2,3,4,-179.0\n") << flat
        << int(ConstraintCheck::Kept) << "";
    QTest::newRow("a dihedral held at 183° found at 180° is 3° off, read in its turn")
        << QByteArray("$constrain\n   dihedral: 1,2,3,4,183.0\n") << flat
        << int(ConstraintCheck::NotKept)
        << "constraints not kept: dihedral 1,2,3,4: target 183.00°, found 180.00°";

    // Five constraints, four of them missed. With the oxygen shifted by 0.5 Å the angle comes to
    // about 89.0°, within 2° of its target of 90°, and is kept. The one counted but not named is
    // the distance 2,3, which is 1.514 Å against 0.5.
    QTest::newRow("more than three misses: three named, the rest counted")
        << QByteArray("$fix\n   atoms: 1\n$constrain\n   distance: 1,2,1.5\n"
                      "   distance: 1,3,1.5\n   angle: 2,1,3,90\n   distance: 2,3,0.5\n")
        << waterWith(0.9578, 0.5) << int(ConstraintCheck::NotKept)
        << "constraints not kept: fixed atom 1: moved 0.500 Å; distance 1,2: target 1.500 Å, "
           "found 1.080 Å; distance 1,3: target 1.500 Å, found 1.080 Å; and 1 more";
}

void TestConstraintCheck::finalGeometry()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, optimized);
    QFETCH(int, kind);
    QFETCH(QString, line);
    CaseFolder folder;
    const bool flat = optimized.startsWith("4\nflat");
    // The start and the end must have the same atoms, so the four-atom rows use their geometry for
    // both, under the name water.xyz all the same.
    QVERIFY(folder.write(QStringLiteral("water.xyz"), flat ? optimized : waterXyz));
    QVERIFY(folder.write(QStringLiteral("input.inp"), input));
    QVERIFY(folder.write(QStringLiteral("xtbopt.xyz"), optimized));
    const ConstraintCheck check = checkOf(folder);
    // The line is compared before the kind, so a failing row shows the wording that came out and
    // not just two numbers.
    QCOMPARE(check.line, line);
    QCOMPARE(int(check.kind), kind);
}

void TestConstraintCheck::scanFrames_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line");

    QTest::newRow("the real scan, frame by frame: kept")
        << xtbruns::file(QStringLiteral("scan_butane_dihedral"), QStringLiteral("input.inp"))
        << int(ConstraintCheck::Kept) << "";
    // Frame i was asked for 30i°; read against 29i° it is about i° off.
    QTest::newRow("each frame against its own step")
        << QByteArray("$constrain\n   force constant=1.0\n   dihedral: 1,2,3,4,60.0\n$scan\n"
                      "   1: 0.0,348.0,13\n$end\n")
        << int(ConstraintCheck::NotKept)
        << "constraints not kept: dihedral 1,2,3,4 in 11 of 13 frames, worst frame 13: target "
           "348.00°, found 360.00°";
    // The 2 before the range picks the second constraint, the dihedral, as the one scanned. The
    // distance keeps its 1.6 Å for the whole scan; the worst frame, at 1.523 Å, is 0.077 Å off,
    // past the 0.05 Å allowed.
    QTest::newRow("a constraint not scanned, against its target in every frame")
        << QByteArray("$constrain\n   distance: 1,2,1.6\n   dihedral: 1,2,3,4,60.0\n$scan\n"
                      "   2: 0.0,360.0,13\n$end\n")
        << int(ConstraintCheck::NotKept)
        << "constraints not kept: distance 1,2 in 13 of 13 frames, worst frame 7: target "
           "1.600 Å, found 1.523 Å";
    // The recorded run had no $fix block, so its atoms moved freely, and this input holds them to
    // the 0.01 Å of fixed atoms. Of the two, the line names the one that moved furthest in the
    // worst frame.
    QTest::newRow("fixed atoms the run left free")
        << QByteArray("$fix\n   atoms: 1,4\n$constrain\n   dihedral: 1,2,3,4,60.0\n$scan\n"
                      "   1: 0.0,360.0,13\n$end\n")
        << int(ConstraintCheck::NotKept)
        << "constraints not kept: fixed atoms 1,4 in 13 of 13 frames, worst frame 13: atom 4 "
           "moved 0.962 Å";
}

void TestConstraintCheck::scanFrames()
{
    QFETCH(QByteArray, input);
    QFETCH(int, kind);
    QFETCH(QString, line);
    CaseFolder folder;
    QVERIFY(copyRun(folder, QStringLiteral("scan_butane_dihedral")));
    // Written over the run's own input.inp, so the recorded frames stay the same and each row
    // changes only what they are held against.
    QVERIFY(folder.write(QStringLiteral("input.inp"), input));
    const ConstraintCheck check = checkOf(folder, QStringLiteral("butane.xyz"));
    QCOMPARE(check.line, line);
    QCOMPARE(int(check.kind), kind);
}

void TestConstraintCheck::realRuns_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("line");
    QTest::newRow("a force constant xtb holds too weakly to keep the distance")
        << "opt_weak_constraint_water"
        << "water.xyz"
        << "constraints not kept: distance 1,2: target 1.200 Å, found 0.964 Å";
    QTest::newRow("the butane scan") << "scan_butane_dihedral"
                                     << "butane.xyz"
                                     << "";
}

void TestConstraintCheck::realRuns()
{
    QFETCH(QString, run);
    QFETCH(QString, structure);
    QFETCH(QString, line);
    CaseFolder folder;
    QVERIFY(copyRun(folder, run));
    const ConstraintCheck check = checkOf(folder, structure);
    QCOMPARE(check.line, line);
    // The kind follows from the line: a kept job has nothing to report, so an empty line stands
    // for Kept.
    QCOMPARE(check.kind, line.isEmpty() ? ConstraintCheck::Kept : ConstraintCheck::NotKept);
}

void TestConstraintCheck::nothingToSay_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QByteArray>("input"); // none: the run's own
    QTest::newRow("an optimization without input.inp") << "opt_normal" << QByteArray();
    QTest::newRow("a dynamics' input") << "md_methane" << QByteArray("$md\n    time=2\n$end\n");
    // A keyword with no atoms after it counts as nothing asked, not as a constraint that does not
    // read, which would give NotChecked.
    QTest::newRow("the window's unfilled templates")
        << "ohess_water" << QByteArray("$fix\n    atoms: \n$end\n");
    // A constraint was asked for here, but there is no optimized geometry to hold it against. That
    // too must stay silent.
    QTest::newRow("constraints, but a single point wrote no geometry")
        << "sp_gfn2" << QByteArray("$constrain\n   distance: 1,2,1.2\n$end\n");
}

void TestConstraintCheck::nothingToSay()
{
    QFETCH(QString, run);
    QFETCH(QByteArray, input);
    CaseFolder folder;
    QVERIFY(copyRun(folder, run));
    // Puts the structure that checkOf() names by default in the folder whichever run was copied,
    // so a missing structure cannot decide the result.
    QVERIFY(folder.write(QStringLiteral("water.xyz"), waterXyz));
    if (!input.isEmpty())
        QVERIFY(folder.write(QStringLiteral("input.inp"), input));
    const ConstraintCheck check = checkOf(folder);
    QCOMPARE(check.kind, ConstraintCheck::Nothing);
    QCOMPARE(check.line, QString());
}

void TestConstraintCheck::cannotBeChecked_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("structure"); // empty: none there
    QTest::addColumn<QByteArray>("optimized");
    QTest::addColumn<QString>("line");
    const QByteArray distance = "$constrain\n   distance: 1,2,1.0\n$end\n";
    QTest::newRow("a constraint that does not read")
        << QByteArray("$constrain\n   distance: 1,2,far\n") << waterXyz << waterXyz
        << "constraints could not be checked: input.inp: line 2: 'distance: 1,2,far': 'far' is "
           "no value";
    // The empty structure keeps the body from writing water.xyz at all, so the system's own text
    // for a missing file is expected after the name.
    QTest::newRow("the structure gone") << distance << QByteArray() << waterXyz
                                        << "constraints could not be checked: water.xyz: No "
                                           "such file or directory";
    // The two control bytes at the start must come out as replacement characters, so that raw
    // bytes of a broken file do not reach the line shown.
    QTest::newRow("a structure of garbage")
        << distance << QByteArray("\x01\x02 garbage\n") << waterXyz
        << "constraints could not be checked: water.xyz: line 1: expected the number of atoms of "
           "a frame, found '\uFFFD\uFFFD garbage'";
    // The constraint reads well by itself; that atom 7 does not exist comes out only against the
    // three atoms of the structure, so the message names the constraint and no line number.
    QTest::newRow("an atom past the structure's")
        << QByteArray("$constrain\n   distance: 1,7,1.0\n") << waterXyz << waterXyz
        << "constraints could not be checked: input.inp: distance 1,7: the structure has 3 atoms";
    // Atoms 1 and 2 exist in this geometry as well, 0.74 Å apart. Without comparing the atoms
    // first, the check would report a missed distance for a molecule that is not the one asked
    // about.
    QTest::newRow("an optimized geometry of other atoms")
        << distance << waterXyz << QByteArray("2\nH2\nH 0 0 0\nH 0 0 0.74\n")
        << "constraints could not be checked: xtbopt.xyz has other atoms than the structure";
}

void TestConstraintCheck::cannotBeChecked()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, structure);
    QFETCH(QByteArray, optimized);
    QFETCH(QString, line);
    CaseFolder folder;
    QVERIFY(folder.write(QStringLiteral("input.inp"), input));
    if (!structure.isEmpty())
        QVERIFY(folder.write(QStringLiteral("water.xyz"), structure));
    QVERIFY(folder.write(QStringLiteral("xtbopt.xyz"), optimized));
    const ConstraintCheck check = checkOf(folder);
    QCOMPARE(check.line, line);
    QCOMPARE(check.kind, ConstraintCheck::NotChecked);
}

void TestConstraintCheck::namedPipesAreRefused_data()
{
    QTest::addColumn<QString>("pipe");
    QTest::newRow("input.inp") << "input.inp";
    QTest::newRow("the structure") << "water.xyz";
    QTest::newRow("xtbopt.xyz") << "xtbopt.xyz";
    QTest::newRow("xtbscan.log") << "xtbscan.log";
}

// A named pipe in the folder under a name the check reads: refused at once, as nothing
// writes to it and the check would wait for ever.
void TestConstraintCheck::namedPipesAreRefused()
{
    QFETCH(QString, pipe);
    CaseFolder folder;
    QVERIFY(folder.write(QStringLiteral("water.xyz"), waterXyz));
    QVERIFY(folder.write(QStringLiteral("xtbopt.xyz"), waterXyz));
    // Only the xtbscan.log row gets an input with a scan. With $fix alone the check can finish
    // from xtbopt.xyz, as the rows of finalGeometry do with no log in the folder, and the pipe
    // would go unread.
    const QByteArray scan = "$constrain\n   distance: 1,2,1.0\n$scan\n   1: 0.9,1.0,2\n$end\n";
    QVERIFY(folder.write(QStringLiteral("input.inp"), pipe == QLatin1String("xtbscan.log")
                                                          ? scan
                                                          : QByteArray("$fix\n   atoms: 1\n")));
    const PipeInPlace inPlace(folder.at(pipe));
    // Without the pipe in place the check would meet an ordinary or absent file, and the result
    // would say nothing about pipes.
    QVERIFY(inPlace.isValid());
    const ConstraintCheck check = checkOf(folder);
    QCOMPARE(check.kind, ConstraintCheck::NotChecked);
    QCOMPARE(check.line,
             QStringLiteral("constraints could not be checked: %1: not a regular file").arg(pipe));
}

QTEST_APPLESS_MAIN(TestConstraintCheck)
#include "tst_constraint_check.moc"
