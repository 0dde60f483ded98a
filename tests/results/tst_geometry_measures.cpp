// Distances, angles and dihedrals over atoms numbered from 1: the values xtb prints for
// the same structures ("actual value" in its reports), the sign of a dihedral, the
// cases without a value, and a measured dihedral brought into the turn of a scan.

#include "results/geometry_measures.h"
#include "results/structure_files.h"
#include "support/xtb_runs.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(Position)

namespace {

Molecule structureOf(const QString &run, const QString &file)
{
    return std::get<Molecule>(readStructure(xtbruns::file(run, file)));
}

// a on the x axis, b at the origin, c on the z axis, d turned by `degrees` about b→c.
QVector<Position> turnedBy(double degrees)
{
    const double radians = degrees * M_PI / 180;
    return {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {std::cos(radians), std::sin(radians), 1}};
}

const QVector<Position> water{{0, 0, 0.1173}, {0, 0.7572, -0.4692}, {0, -0.7572, -0.4692}};

} // namespace

class TestGeometryMeasures : public QObject
{
    Q_OBJECT
  private slots:
    void measures_data();
    void measures();
    void xtbsOwnValues();
    void noValue_data();
    void noValue();
    void turnsAndCircle_data();
    void turnsAndCircle();
    void namesAndTexts();
};

void TestGeometryMeasures::measures_data()
{
    QTest::addColumn<QVector<Position>>("positions");
    QTest::addColumn<QVector<int>>("atoms");
    QTest::addColumn<double>("value");

    QTest::newRow("water O-H") << water << QVector<int>{1, 2} << 0.957775700;
    QTest::newRow("water H-O-H at the oxygen") << water << QVector<int>{2, 1, 3} << 104.479839;
    QTest::newRow("a straight angle")
        << QVector<Position>{{-1, 0, 0}, {0, 0, 0}, {2, 0, 0}} << QVector<int>{1, 2, 3} << 180.0;
    QTest::newRow("dihedral +60") << turnedBy(60) << QVector<int>{1, 2, 3, 4} << 60.0;
    QTest::newRow("dihedral -60, the other way round")
        << turnedBy(-60) << QVector<int>{1, 2, 3, 4} << -60.0;
    QTest::newRow("dihedral read backwards keeps its sign")
        << turnedBy(-60) << QVector<int>{4, 3, 2, 1} << -60.0;
    QTest::newRow("anti is +180, never -180") << turnedBy(180) << QVector<int>{1, 2, 3, 4} << 180.0;
    QTest::newRow("syn") << turnedBy(0) << QVector<int>{1, 2, 3, 4} << 0.0;
}

void TestGeometryMeasures::measures()
{
    QFETCH(QVector<Position>, positions);
    QFETCH(QVector<int>, atoms);
    QFETCH(double, value);
    const std::optional<double> measured = measure(positions, InternalCoordinate{atoms});
    QVERIFY(measured);
    QVERIFY2(std::fabs(*measured - value) < 1e-4, qPrintable(QString::number(*measured, 'f', 6)));
}

// The values xtb 6.5.1 printed as it read the constraints of the same structures:
// "constraining angle 1 2 3 4 to 60.0000000°, actual value: -179.9277800°" for the
// butane the scan starts from, and "constraining bond 1 2 to … actual value:
// 0.9577757 Å" for the water of the tests.
void TestGeometryMeasures::xtbsOwnValues()
{
    const Molecule butane =
        structureOf(QStringLiteral("scan_butane_dihedral"), QStringLiteral("butane.xyz"));
    const std::optional<double> dihedral =
        measure(butane.positions, InternalCoordinate{{1, 2, 3, 4}});
    QVERIFY(dihedral);
    QVERIFY2(std::fabs(*dihedral - -179.9277800) < 5e-5, qPrintable(QString::number(*dihedral)));
    const std::optional<double> bond = measure(water, InternalCoordinate{{1, 2}});
    QVERIFY(bond);
    // xtb measures in bohr, converted there and back: its last digit may differ by one.
    QVERIFY2(std::fabs(*bond - 0.9577757) < 2e-7, qPrintable(QString::number(*bond, 'f', 9)));
}

void TestGeometryMeasures::noValue_data()
{
    QTest::addColumn<QVector<int>>("atoms");
    QTest::newRow("one atom") << QVector<int>{1};
    QTest::newRow("five atoms") << QVector<int>{1, 2, 3, 4, 1};
    QTest::newRow("an atom twice") << QVector<int>{1, 2, 1};
    QTest::newRow("atom 0: numbers start at 1") << QVector<int>{0, 1};
    QTest::newRow("an atom the structure does not have") << QVector<int>{1, 4};
}

void TestGeometryMeasures::noValue()
{
    QFETCH(QVector<int>, atoms);
    QVERIFY(!measure(water, InternalCoordinate{atoms}));
}

void TestGeometryMeasures::turnsAndCircle_data()
{
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("turned");
    QTest::addColumn<double>("apart"); // of measured and reference

    QTest::newRow("past 180 in a scan to 360") << -150.0 << 210.0 << 210.0 << 0.0;
    QTest::newRow("the last frame of a scan to 360") << 0.0047 << 360.0 << 360.0047 << 0.0047;
    QTest::newRow("near -180 from above 180") << 179.0 << -179.0 << -181.0 << 2.0;
    QTest::newRow("already in its turn") << 30.55 << 30.0 << 30.55 << 0.55;
    QTest::newRow("nearly opposite") << 10.0 << 189.0 << 10.0 << 179.0;
    QTest::newRow("two turns away") << 5.0 << 725.0 << 725.0 << 0.0;
}

void TestGeometryMeasures::turnsAndCircle()
{
    QFETCH(double, measured);
    QFETCH(double, reference);
    QFETCH(double, turned);
    QFETCH(double, apart);
    QVERIFY(std::fabs(nearestTurn(measured, reference) - turned) < 1e-9);
    QVERIFY(std::fabs(angleApart(measured, reference) - apart) < 1e-9);
    QVERIFY(std::fabs(angleApart(reference, measured) - apart) < 1e-9);
}

void TestGeometryMeasures::namesAndTexts()
{
    QCOMPARE((InternalCoordinate{{1, 2}}.name()), QStringLiteral("distance 1,2"));
    QCOMPARE((InternalCoordinate{{2, 1, 3}}.name()), QStringLiteral("angle 2,1,3"));
    QCOMPARE((InternalCoordinate{{1, 2, 3, 4}}.name()), QStringLiteral("dihedral 1,2,3,4"));
    QCOMPARE((InternalCoordinate{{1, 2}}.unit()), QStringLiteral("Å"));
    QCOMPARE((InternalCoordinate{{1, 2, 3}}.unit()), QStringLiteral("°"));
    QCOMPARE(measureText(CoordinateKind::Distance, 1.53449), QStringLiteral("1.534 Å"));
    QCOMPARE(measureText(CoordinateKind::Dihedral, -60.1234), QStringLiteral("-60.12°"));
}

QTEST_APPLESS_MAIN(TestGeometryMeasures)
#include "tst_geometry_measures.moc"
