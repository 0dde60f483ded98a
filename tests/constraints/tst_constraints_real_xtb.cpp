// Constraints as the panel writes them, run by the real xtb 6.5.1 as a job runs them:
// fixed atoms that stay where they were; two coordinates scanned one after the other
// and together, with the frames xtb writes and the values it asks of them; a distance
// held so weakly that xtb leaves it off its target, which the check names, and one held
// firmly, which it passes; xtb's own force constant when none is written; and why the
// window's unfilled template gives way to the panel's blocks.

#include "constraint_jobs.h"
#include "constraints/constrained.h"
#include "constraints/constraint_check.h"
#include "constraints/scan_profile.h"
#include "results/report_reader.h"
#include "results/structure_files.h"
#include "support/xtb_runs.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(ConstraintSet)

namespace {

const QStringList optimization{QStringLiteral("task=Geometrical optimization")};

QByteArray waterXyz()
{
    QFile file(
        QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(QStringLiteral("water.xyz")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray butaneXyz()
{
    return xtbruns::file(QStringLiteral("scan_butane_dihedral"), QStringLiteral("butane.xyz"));
}

Molecule moleculeIn(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Result<Molecule> read = readStructure(file.readAll());
    return errorOf(read) ? Molecule() : std::get<Molecule>(read);
}

} // namespace

class TestConstraintsRealXtb : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void fixedAtomsStay();
    void twoCoordinatesScanned_data();
    void twoCoordinatesScanned();
    void heldWeaklyOrFirmly_data();
    void heldWeaklyOrFirmly();
    void xtbsOwnForceConstant();
    void unfilledTemplateBesideTheBlocks();

  private:
    // Runs xtb on the structure in a new folder; the folder, empty when the run failed.
    QString run(const QByteArray &structure, const QString &name, const QStringList &settings,
                const QString &blocks);

    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

void TestConstraintsRealXtb::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral("/usr/bin/xtb")).isExecutable(),
             "xtb is not installed at /usr/bin/xtb");
    QVERIFY(!waterXyz().isEmpty());
}

QString TestConstraintsRealXtb::run(const QByteArray &structure, const QString &name,
                                    const QStringList &settings, const QString &blocks)
{
    folders.push_back(std::make_unique<QTemporaryDir>());
    QString folder = folders.back()->path();
    const QString command = constraintjobs::prepare(folder, structure, name, settings, blocks);
    if (command.isEmpty())
        return {};
    const std::unique_ptr<QProcess> xtb = constraintjobs::start(folder, command);
    if (!xtb->waitForFinished(120000) || xtb->exitStatus() != QProcess::NormalExit ||
        xtb->exitCode() != 0)
        return {};
    return folder;
}

// Butane's carbons fixed through the "Fix" box's template and the panel's $fix: the
// carbons end where they began, while the hydrogens around them move.
void TestConstraintsRealXtb::fixedAtomsStay()
{
    ConstraintSet set;
    set.fixedAtoms = {1, 2, 3, 4};
    const QString folder =
        run(butaneXyz(), QStringLiteral("butane.xyz"),
            optimization + QStringList{"fix", "fixkind=atoms"}, controlBlocks(set));
    QVERIFY(!folder.isEmpty());
    const QString report = constraintjobs::report(folder);
    QCOMPARE(constraintjobs::troubleIn(report), QStringList());
    QVERIFY(report.contains(QStringLiteral("GEOMETRY OPTIMIZATION CONVERGED")));
    const Molecule start = moleculeIn(folder, QStringLiteral("butane.xyz"));
    const Molecule end = moleculeIn(folder, QStringLiteral("xtbopt.xyz"));
    QCOMPARE(end.atomicNumbers, start.atomicNumbers);
    double hydrogensMoved = 0;
    for (int i = 0; i < start.positions.size(); ++i) {
        const double moved = distance(start.positions[i], end.positions[i]);
        if (i < 4)
            QVERIFY2(moved < 1e-6,
                     qPrintable(QStringLiteral("atom %1 moved %2 Å").arg(i + 1).arg(moved)));
        else
            hydrogensMoved = std::max(hydrogensMoved, moved);
    }
    QVERIFY2(hydrogensMoved > 0.01, "the optimization moved nothing");
    const ConstraintCheck check = checkConstraintsKept(folder, QStringLiteral("butane.xyz"));
    QCOMPARE(check.kind, ConstraintCheck::Kept);
}

void TestConstraintsRealXtb::twoCoordinatesScanned_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("frames");
    QTest::newRow("sequential: 3 + 3 frames, two lines through the plane")
        << int(ScanMode::Sequential) << 6;
    QTest::newRow("concerted: 3 frames, both at once") << int(ScanMode::Concerted) << 3;
}

// Water's O-H distance and H-O-H angle, three steps each: the frames xtb writes are
// those of the plan, and each measures what was asked of it within the check's
// tolerances.
void TestConstraintsRealXtb::twoCoordinatesScanned()
{
    QFETCH(int, mode);
    QFETCH(int, frames);
    ConstraintSet set;
    set.constraints << constrained({1, 2}, 0.95) << constrained({2, 1, 3}, 100.0);
    set.forceConstant = 1.0;
    set.scans << CoordinateScan{0, 0.9, 1.1, 3} << CoordinateScan{1, 100.0, 120.0, 3};
    set.scanMode = ScanMode(mode);
    QCOMPARE(constraintSetProblem(set, 3), std::nullopt);
    const QString folder =
        run(waterXyz(), QStringLiteral("water.xyz"), optimization, controlBlocks(set));
    QVERIFY(!folder.isEmpty());
    const QString report = constraintjobs::report(folder);
    QCOMPARE(constraintjobs::troubleIn(report), QStringList());
    ReportReader reader;
    reader.feed(report.toUtf8());
    QCOMPARE(reader.values().scanStep, std::optional<int>(frames));

    const std::atomic<bool> stop{false};
    const Result<ScanResults> read = readScanResults(folder, QStringLiteral("water.xyz"), stop);
    QVERIFY2(!errorOf(read), qPrintable(errorOf(read) ? *errorOf(read) : QString()));
    const ScanResults &results = std::get<ScanResults>(read);
    QCOMPARE(results.problem, QString());
    QCOMPARE(results.profile.plannedFrames, qint64(frames));
    QCOMPARE(results.profile.points.size(), frames);
    for (const ScanPoint &point : results.profile.points) {
        const QString where = QStringLiteral("frame %1: %2 Å, %3°")
                                  .arg(point.frame + 1)
                                  .arg(point.measured[0])
                                  .arg(point.measured[1]);
        QVERIFY2(std::fabs(point.measured[0] - point.requested[0]) < distanceTolerance,
                 qPrintable(where));
        QVERIFY2(std::fabs(point.measured[1] - point.requested[1]) < angleTolerance,
                 qPrintable(where));
    }
    QCOMPARE(checkConstraintsKept(folder, QStringLiteral("water.xyz")).kind, ConstraintCheck::Kept);
}

void TestConstraintsRealXtb::heldWeaklyOrFirmly_data()
{
    QTest::addColumn<double>("forceConstant");
    QTest::addColumn<double>("target");
    QTest::addColumn<QString>("missed"); // the start of the check's line; empty: kept
    // With force constant 0.005 xtb 6.5.1 leaves water's O-H, held to 1.2 Å, at 0.964 Å:
    // hardly further than the 0.958 Å it has free.
    QTest::newRow("force constant 0.005: flagged")
        << 0.005 << 1.2 << "constraints not kept: distance 1,2: target 1.200 Å, found 0.96";
    // 1.0 holds it to 1.036 Å against 1.05 Å asked.
    QTest::newRow("force constant 1.0: kept") << 1.0 << 1.05 << "";
}

void TestConstraintsRealXtb::heldWeaklyOrFirmly()
{
    QFETCH(double, forceConstant);
    QFETCH(double, target);
    QFETCH(QString, missed);
    ConstraintSet set;
    set.constraints << constrained({1, 2}, target);
    set.forceConstant = forceConstant;
    const QString folder =
        run(waterXyz(), QStringLiteral("water.xyz"), optimization, controlBlocks(set));
    QVERIFY(!folder.isEmpty());
    QCOMPARE(constraintjobs::troubleIn(constraintjobs::report(folder)), QStringList());
    const ConstraintCheck check = checkConstraintsKept(folder, QStringLiteral("water.xyz"));
    QVERIFY2(missed.isEmpty() ? check.line.isEmpty() : check.line.startsWith(missed),
             qPrintable(check.line));
    QCOMPARE(check.kind, missed.isEmpty() ? ConstraintCheck::Kept : ConstraintCheck::NotKept);
}

// No force constant written: xtb's own, 0.05, as if it were written.
void TestConstraintsRealXtb::xtbsOwnForceConstant()
{
    ConstraintSet set;
    set.constraints << constrained({1, 2}, 1.05);
    const QString own =
        run(waterXyz(), QStringLiteral("water.xyz"), optimization, controlBlocks(set));
    set.forceConstant = xtbDefaultForceConstant;
    const QString written =
        run(waterXyz(), QStringLiteral("water.xyz"), optimization, controlBlocks(set));
    QVERIFY(!own.isEmpty() && !written.isEmpty());
    const Molecule a = moleculeIn(own, QStringLiteral("xtbopt.xyz"));
    const Molecule b = moleculeIn(written, QStringLiteral("xtbopt.xyz"));
    QVERIFY(!a.positions.isEmpty());
    QCOMPARE(a.positions, b.positions);
    // And it is too weak to be told from no constraint at 1.05 Å.
    QVERIFY(checkConstraintsKept(own, QStringLiteral("water.xyz"))
                .line.startsWith(QStringLiteral(
                    "constraints not kept: distance 1,2: target 1.050 Å, found 0.97")));
}

// The "Constrain" box's template on internal coordinates, left unfilled beside blocks
// of constraints, makes xtb 6.5.1 report an error; written in by the panel, the
// template gives way and xtb takes the blocks without a word.
void TestConstraintsRealXtb::unfilledTemplateBesideTheBlocks()
{
    ConstraintSet set;
    set.constraints << constrained({1, 2}, 1.0);
    set.forceConstant = 1.0;
    const QStringList withTemplate =
        optimization + QStringList{"constrain", "constrainkind=internal coordinates"};
    const QString merged =
        run(waterXyz(), QStringLiteral("water.xyz"), withTemplate, controlBlocks(set));
    QVERIFY(!merged.isEmpty());
    QCOMPARE(constraintjobs::troubleIn(constraintjobs::report(merged)), QStringList());
    QCOMPARE(checkConstraintsKept(merged, QStringLiteral("water.xyz")).kind, ConstraintCheck::Kept);

    // The same blocks only put after the template: what the panel does not write.
    folders.push_back(std::make_unique<QTemporaryDir>());
    const QString beside = folders.back()->path();
    const QString command = constraintjobs::prepare(beside, waterXyz(), QStringLiteral("water.xyz"),
                                                    withTemplate, QString());
    QVERIFY(!command.isEmpty());
    const QString input =
        composeControlInput(snapshotWith(QStringList{"structure=water.xyz"} + withTemplate)) +
        controlBlocks(set);
    QVERIFY(constraintjobs::writeFile(QDir(beside).filePath(QStringLiteral("input.inp")),
                                      input.toLocal8Bit()));
    const std::unique_ptr<QProcess> xtb = constraintjobs::start(beside, command);
    QVERIFY(xtb->waitForFinished(120000));
    const QStringList trouble = constraintjobs::troubleIn(constraintjobs::report(beside));
    QVERIFY2(trouble.contains(QStringLiteral("-1- userdata_constr: not enough arguments to "
                                             "constrain a distance")),
             qPrintable(trouble.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestConstraintsRealXtb)
#include "tst_constraints_real_xtb.moc"
