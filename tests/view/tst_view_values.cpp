// What the structure view says and computes without drawing: the frame line, the
// order and texts of normal modes, a mode's oscillation, the atom table with and
// without charges, and the colour scale of charges.

#include "view/atom_table_model.h"
#include "view/charge_colours.h"
#include "view/frame_text.h"
#include "view/normal_modes.h"

#include <QtTest>

#include <cmath>

// Checks pure functions and two small classes against fixed numbers. Each slot ending in _data
// fills a table whose rows Qt Test feeds one at a time to the slot of the same name, which fetches
// the columns and compares a computed result with the expected one. The remaining slots build a
// ModeAnimation or an AtomTableModel and question it directly. Each slot makes its own objects, so
// none depends on another having run. The metatype declarations come first because a table column
// can hold only types the meta-object system knows.
Q_DECLARE_METATYPE(FrameCounting)
Q_DECLARE_METATYPE(TrajectoryFrame)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Leaves the positions empty, since the rows that use it vary only the energy and the gradient
// norm.
TrajectoryFrame frameWith(std::optional<double> energy, std::optional<double> gradientNorm)
{
    return TrajectoryFrame{{}, energy, gradientNorm};
}

double length(const Position &p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end; without it the class's meta-object
// code would not be compiled in.
class TestViewValues : public QObject
{
    Q_OBJECT

  private slots:
    void frameLine_data();
    void frameLine();
    void modesImaginaryFirst_data();
    void modesImaginaryFirst();
    void modeTexts_data();
    void modeTexts();
    void oscillationSwingsTheLargestShiftEitherWay();
    void unfittingOrStillModeLeavesAtomsInPlace();
    void atomTableListsElementsAndCoordinates();
    void atomTableListsChargesThatFit();
    void chargeScaleLimit_data();
    void chargeScaleLimit();
    void chargeColoursDivergeFromWhite_data();
    void chargeColoursDivergeFromWhite();
};

void TestViewValues::frameLine_data()
{
    using Kind = FrameCounting::Kind;
    // Values streamed into a row must follow the order and exact types of these columns, and
    // QFETCH finds them by these names.
    QTest::addColumn<TrajectoryFrame>("frame");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<FrameCounting>("counting");
    QTest::addColumn<QString>("expected");
    // The index counts from 0 and the text from 1, so index 1 reads as cycle 2. Energy and norm
    // are both rounded to six decimals.
    QTest::newRow("optimization cycle with energy and gradient norm")
        << frameWith(-11.391833496426, 0.004986407728) << 1 << 4
        << FrameCounting{Kind::OptimizationCycles, 0}
        << "Cycle 2 of 4 · E = -11.391833 Eh · gradient norm 0.004986 Eh/bohr";
    QTest::newRow("first dynamics frame is at time 0, energy is Epot")
        << frameWith(-11.327020, 0.01) << 0 << 40 << FrameCounting{Kind::DynamicsTime, 50}
        << "t = 0.00 ps (frame 1 of 40) · Epot = -11.327020 Eh · gradient norm 0.010000 Eh/bohr";
    // 7 × 50 fs = 350 fs = 0.35 ps. With neither energy nor norm set, their parts vanish together
    // with their separators.
    QTest::newRow("dynamics time is frame times dump step")
        << frameWith(std::nullopt, std::nullopt) << 7 << 40 << FrameCounting{Kind::DynamicsTime, 50}
        << "t = 0.35 ps (frame 8 of 40)";
    // 3 × 2.5 fs = 7.5 fs = 0.0075 ps, which two decimals would show as 0.01.
    QTest::newRow("a dump step of 2.5 fs needs four decimals")
        << frameWith(std::nullopt, std::nullopt) << 3 << 10
        << FrameCounting{Kind::DynamicsTime, 2.5} << "t = 0.0075 ps (frame 4 of 10)";
    QTest::newRow("long dynamics")
        << frameWith(std::nullopt, std::nullopt) << 99 << 100
        << FrameCounting{Kind::DynamicsTime, 1000} << "t = 99.00 ps (frame 100 of 100)";
    QTest::newRow("a relaxed scan's step, its energy without the constraints' bias")
        << frameWith(-13.665126986952, std::nullopt) << 6 << 13 << FrameCounting{Kind::ScanSteps, 0}
        << "Step 7 of 13 · E = -13.665127 Eh";
    // A default FrameCounting gives the plain word "Frame", and a missing norm drops only its own
    // part.
    QTest::newRow("plain frames with energy only")
        << frameWith(-5.070544374391, std::nullopt) << 2 << 3 << FrameCounting{}
        << "Frame 3 of 3 · E = -5.070544 Eh";
    QTest::newRow("plain frames without values")
        << frameWith(std::nullopt, std::nullopt) << 0 << 1 << FrameCounting{} << "Frame 1 of 1";
}

void TestViewValues::frameLine()
{
    QFETCH(TrajectoryFrame, frame);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(FrameCounting, counting);
    QFETCH(QString, expected);
    QCOMPARE(frameText(frame, index, count, counting), expected);
}

// The expected order holds indexes into the file's list, not ranks: for -50, 12, -300, 800 it is
// 2, 0, 1, 3, because -300 at index 2 is shown first.
void TestViewValues::modesImaginaryFirst_data()
{
    QTest::addColumn<QVector<double>>("wavenumbers");
    QTest::addColumn<QVector<int>>("order");
    QTest::newRow("one imaginary, as xtb lists them")
        << QVector<double>{-207.95, 309.01, 420.82} << QVector<int>{0, 1, 2};
    QTest::newRow("two imaginary, the larger first")
        << QVector<double>{-50.0, 12.0, -300.0, 800.0} << QVector<int>{2, 0, 1, 3};
    QTest::newRow("none imaginary, unsorted file")
        << QVector<double>{1600.0, 3700.0, 3650.0} << QVector<int>{0, 2, 1};
    // Indexes 0 and 1 tie at 1154, so the sort has to be stable; the imaginary -1 still moves
    // ahead of both.
    QTest::newRow("equal wavenumbers keep the file's order")
        << QVector<double>{1154.0, 1154.0, -1.0} << QVector<int>{2, 0, 1};
    QTest::newRow("no modes") << QVector<double>{} << QVector<int>{};
}

void TestViewValues::modesImaginaryFirst()
{
    QFETCH(QVector<double>, wavenumbers);
    QFETCH(QVector<int>, order);
    QVector<NormalMode> modes;
    for (double wavenumber : wavenumbers)
        modes << NormalMode{wavenumber, std::nullopt, {}};
    QCOMPARE(modeListOrder(modes), order);
}

void TestViewValues::modeTexts_data()
{
    QTest::addColumn<double>("wavenumber");
    QTest::addColumn<std::optional<double>>("intensity");
    QTest::addColumn<QString>("expected");
    QTest::newRow("imaginary with intensity") << -207.9481 << std::optional<double>(0.3398)
                                              << "207.95i cm⁻¹ (imaginary) · IR 0.34 km/mol";
    QTest::newRow("real with intensity")
        << 309.0137 << std::optional<double>(164.5391) << "309.01 cm⁻¹ · IR 164.54 km/mol";
    QTest::newRow("real without intensity")
        << 3570.6302 << std::optional<double>() << "3570.63 cm⁻¹";
    // Negative zero is not below 0, so it counts as real, and its sign must not reach the text.
    QTest::newRow("zero is not imaginary") << -0.0 << std::optional<double>() << "0.00 cm⁻¹";
}

void TestViewValues::modeTexts()
{
    QFETCH(double, wavenumber);
    QFETCH(std::optional<double>, intensity);
    QFETCH(QString, expected);
    const NormalMode mode{wavenumber, intensity, {}};
    QCOMPARE(modeText(mode), expected);
    // The expected text doubles as the answer for isImaginary, so a new row's text must hold the
    // word "imaginary" exactly when its mode is.
    QCOMPARE(isImaginary(mode), expected.contains("imaginary"));
}

void TestViewValues::oscillationSwingsTheLargestShiftEitherWay()
{
    const QVector<Position> equilibrium{
        {0, 0, 0.1173}, {0, 0.7572, -0.4692}, {0, -0.7572, -0.4692}};
    // g98.out writes displacements with two decimals; their scale does not matter.
    const QVector<Position> displacements{{0, 0, -0.07}, {0, 0.42, 0.56}, {0, -0.42, 0.56}};
    // The longest displacement is a hydrogen's, √(0.42² + 0.56²) = 0.7, against 0.07 for the
    // oxygen. The hydrogens should therefore swing by largestShift and the oxygen by a tenth of
    // it.
    const ModeAnimation animation(equilibrium, displacements);
    QCOMPARE(animation.placesAt(0), equilibrium);
    // A full period ends where it began, so a repeated animation does not jump.
    QCOMPARE(animation.placesAt(ModeAnimation::stepsPerPeriod), equilibrium);

    // Whole-number division: the peak is met exactly only if stepsPerPeriod is a multiple of 4.
    // With 30 steps the quarter would be step 7, at 84° of the period, where a sine reaches only
    // 0.995.
    const int quarter = ModeAnimation::stepsPerPeriod / 4;
    const QVector<Position> out = animation.placesAt(quarter);
    const QVector<Position> back = animation.placesAt(3 * quarter);
    double largest = 0;
    // The molecule and its displacements lie in the plane x = 0, so y and z suffice for the
    // checks. A shift is parallel to its displacement when their cross product in that plane is 0.
    for (int atom = 0; atom < 3; ++atom) {
        const Position shift{out[atom].x - equilibrium[atom].x, out[atom].y - equilibrium[atom].y,
                             out[atom].z - equilibrium[atom].z};
        largest = std::max(largest, length(shift));
        // Half a period later every atom is as far the other way.
        QCOMPARE(back[atom].y - equilibrium[atom].y, -shift.y);
        QCOMPARE(back[atom].z - equilibrium[atom].z, -shift.z);
        // Along its own displacement.
        QVERIFY(std::abs(shift.y * displacements[atom].z - shift.z * displacements[atom].y) <
                1e-12);
    }
    QCOMPARE(largest, ModeAnimation::largestShift);
}

void TestViewValues::unfittingOrStillModeLeavesAtomsInPlace()
{
    const QVector<Position> equilibrium{{0, 0, 0}, {1, 0, 0}};
    // One displacement for two atoms does not fit. Step 5 is asked for because at step 0 even a
    // working mode stands at equilibrium.
    QCOMPARE(ModeAnimation(equilibrium, {{0, 0, 1}}).placesAt(5), equilibrium);
    // Here the longest displacement is 0, so scaling by it would divide by zero and give
    // coordinates that are not numbers.
    QCOMPARE(ModeAnimation(equilibrium, {{0, 0, 0}, {0, 0, 0}}).placesAt(5), equilibrium);
}

void TestViewValues::atomTableListsElementsAndCoordinates()
{
    AtomTableModel model;
    // Atomic number 0 stands for no element and is listed as X. The tiny values test rounding:
    // 1e-7 becomes 0.000000, while -0.0000004 keeps its sign as -0.000000.
    model.setAtoms({6, 1, 0, 17}, {{1.5, -2.25, 0}, {0, 0, 1e-7}, {-0.0000004, 3, 4}, {1, 2, 3}});
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 4);
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        return cells.join(' ');
    };
    QCOMPARE(row(0), QStringLiteral("C 1.500000 -2.250000 0.000000"));
    QCOMPARE(row(1), QStringLiteral("H 0.000000 0.000000 0.000000"));
    QCOMPARE(row(2), QStringLiteral("X -0.000000 3.000000 4.000000"));
    QCOMPARE(row(3), QStringLiteral("Cl 1.000000 2.000000 3.000000"));
    QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Element", "x (Å)", "y (Å)", "z (Å)"}));

    // Another frame of the same atoms changes the coordinates only; a frame of another
    // size is not taken.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Both spies are made after setAtoms, so they record only what setPositions emits.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setPositions({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    QCOMPARE(row(3), QStringLiteral("Cl 3.000000 3.000000 3.000000"));
    QCOMPARE(changed.size(), 1);
    // The first argument of dataChanged is the top left cell; starting at X leaves the element
    // column out of the changed range.
    QCOMPARE(changed.first().at(0).toModelIndex().column(), int(AtomTableModel::X));
    // One position for four atoms is refused whole: row 0 keeps its zeros instead of taking the
    // nines.
    model.setPositions({{9, 9, 9}});
    QCOMPARE(row(0), QStringLiteral("C 0.000000 0.000000 0.000000"));
    QCOMPARE(reset.size(), 0);
}

// A charge per atom adds a column; a list of another length, or none, takes it away;
// new atoms drop it.
void TestViewValues::atomTableListsChargesThatFit()
{
    AtomTableModel model;
    model.setAtoms({8, 1, 1}, {{0, 0, 0.1173}, {0, 0.7572, -0.4692}, {0, -0.7572, -0.4692}});
    model.setCharges({-0.56350193, 0.28175097, 0.28175097});
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Charge (e)"));
    // Charges are rounded to three decimals: -0.56350193 gives -0.564.
    QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("-0.564"));
    QCOMPARE(model.index(2, 4).data().toString(), QStringLiteral("0.282"));
    model.setCharges({-0.5, 0.5});
    QCOMPARE(model.columnCount(), 4);
    // Brings the column back first; otherwise the count would already be 4 and the last check
    // would prove nothing about setAtoms.
    model.setCharges({-0.5, 0.25, 0.25});
    model.setAtoms({6}, {{0, 0, 0}});
    QCOMPARE(model.columnCount(), 4);
}

void TestViewValues::chargeScaleLimit_data()
{
    QTest::addColumn<QVector<double>>("charges");
    QTest::addColumn<double>("limit");
    // The largest charge by size counts, whatever its sign: 0.4429 is rounded up to 0.45.
    QTest::newRow("ethanol: the oxygen's charge, up to the hundredth")
        << QVector<double>{-0.11829138, 0.08389964, -0.4429003, 0.28575788} << 0.45;
    QTest::newRow("a positive charge the largest") << QVector<double>{-0.2, 0.613} << 0.62;
    // Rounding error in the arithmetic must not lift an exact hundredth to 0.46.
    QTest::newRow("on a hundredth: stays there") << QVector<double>{0.45, -0.1} << 0.45;
    // The limit never falls to 0 here, so a charge can still be divided by it.
    QTest::newRow("one atom of charge 0") << QVector<double>{0.0} << 0.01;
    QTest::newRow("none") << QVector<double>{} << 0.01;
}

void TestViewValues::chargeScaleLimit()
{
    QFETCH(QVector<double>, charges);
    QFETCH(double, limit);
    // The leading :: is needed because this slot hides the free function of the same name.
    QCOMPARE(::chargeScaleLimit(charges), limit);
}

void TestViewValues::chargeColoursDivergeFromWhite_data()
{
    QTest::addColumn<double>("charge");
    QTest::addColumn<uint>("colour");
    QTest::newRow("0: white") << 0.0 << 0xffffffu;
    QTest::newRow("the negative limit: red") << -0.5 << 0xb2182bu;
    QTest::newRow("beyond it: as at it") << -3.0 << 0xb2182bu;
    QTest::newRow("the positive limit: blue") << 0.5 << 0x2166acu;
    // Each channel is the mean of white's and the end colour's: red (255 + 33) / 2 = 144 = 0x90,
    // green (255 + 102) / 2 = 178.5, rounded up to 179 = 0xb3.
    QTest::newRow("half way to it") << 0.25 << 0x90b3d6u;
    QTest::newRow("half way to the negative one") << -0.25 << 0xd98c95u;
}

// On a scale of ±0.5: the same distance from 0 is as far from white either way.
void TestViewValues::chargeColoursDivergeFromWhite()
{
    QFETCH(double, charge);
    QFETCH(uint, colour);
    // The rows assume the limit 0.5 passed here; with another, the end and half-way charges would
    // no longer match their colours.
    QCOMPARE(uint(chargeColour(charge, 0.5)), colour);
}

// Creates no application object, so tests added here must not need widgets or an event loop.
QTEST_APPLESS_MAIN(TestViewValues)
#include "tst_view_values.moc"
