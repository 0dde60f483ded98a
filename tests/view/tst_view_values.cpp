// What the structure view says and computes without drawing: the frame line, the
// order and texts of normal modes, a mode's oscillation, and the atom table.

#include "view/atom_table_model.h"
#include "view/frame_text.h"
#include "view/normal_modes.h"

#include <QtTest>

#include <cmath>

// Feeds hand-made frames, modes and atoms to the view's value code and compares the results with
// exact texts, index lists and positions. Three of the tests take their input from the function of
// the same name ending in _data, which Qt Test runs first, then calling the test once per row.
// Those rows are stored as QVariant, hence the metatype declarations for the types Qt does not
// know. The tests share no state; each builds its own modes, animation or table model.
Q_DECLARE_METATYPE(FrameCounting)
Q_DECLARE_METATYPE(TrajectoryFrame)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The positions stay empty because the frame line is made from the energy, gradient norm and
// counting alone.
TrajectoryFrame frameWith(std::optional<double> energy, std::optional<double> gradientNorm)
{
    return TrajectoryFrame{{}, energy, gradientNorm};
}

double length(const Position &p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

} // namespace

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
};

void TestViewValues::frameLine_data()
{
    using Kind = FrameCounting::Kind;
    QTest::addColumn<TrajectoryFrame>("frame");
    // The index counts from 0 while the text counts from 1, so index 1 of 4 reads "Cycle 2 of 4".
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<FrameCounting>("counting");
    QTest::addColumn<QString>("expected");
    QTest::newRow("optimization cycle with energy and gradient norm")
        << frameWith(-11.391833496426, 0.004986407728) << 1 << 4
        << FrameCounting{Kind::OptimizationCycles, 0}
        << "Cycle 2 of 4 · E = -11.391833 Eh · gradient norm 0.004986 Eh/bohr";
    QTest::newRow("first dynamics frame is at time 0, energy is Epot")
        << frameWith(-11.327020, 0.01) << 0 << 40 << FrameCounting{Kind::DynamicsTime, 50}
        << "t = 0.00 ps (frame 1 of 40) · Epot = -11.327020 Eh · gradient norm 0.010000 Eh/bohr";
    // 7 times 50 fs is 350 fs, or 0.35 ps. With neither value set, their parts vanish together
    // with the dots between them.
    QTest::newRow("dynamics time is frame times dump step")
        << frameWith(std::nullopt, std::nullopt) << 7 << 40 << FrameCounting{Kind::DynamicsTime, 50}
        << "t = 0.35 ps (frame 8 of 40)";
    // 3 times 2.5 fs is 7.5 fs, or 0.0075 ps; two decimals would round this to 0.01 and give
    // neighbouring frames the same time.
    QTest::newRow("a dump step of 2.5 fs needs four decimals")
        << frameWith(std::nullopt, std::nullopt) << 3 << 10
        << FrameCounting{Kind::DynamicsTime, 2.5} << "t = 0.0075 ps (frame 4 of 10)";
    QTest::newRow("long dynamics")
        << frameWith(std::nullopt, std::nullopt) << 99 << 100
        << FrameCounting{Kind::DynamicsTime, 1000} << "t = 99.00 ps (frame 100 of 100)";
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

void TestViewValues::modesImaginaryFirst_data()
{
    QTest::addColumn<QVector<double>>("wavenumbers");
    // Each entry is an index into the file's modes, placed where the list shows that mode.
    QTest::addColumn<QVector<int>>("order");
    QTest::newRow("one imaginary, as xtb lists them")
        << QVector<double>{-207.95, 309.01, 420.82} << QVector<int>{0, 1, 2};
    // -300 at index 2 comes before -50 at index 0, then the real modes rise from 12 to 800, which
    // gives 2, 0, 1, 3.
    QTest::newRow("two imaginary, the larger first")
        << QVector<double>{-50.0, 12.0, -300.0, 800.0} << QVector<int>{2, 0, 1, 3};
    QTest::newRow("none imaginary, unsorted file")
        << QVector<double>{1600.0, 3700.0, 3650.0} << QVector<int>{0, 2, 1};
    // The two modes at 1154 must stay as 0 before 1, so the sort has to be stable.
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
    // Negative zero is not less than zero, so it counts as real, and its minus sign must not reach
    // the text.
    QTest::newRow("zero is not imaginary") << -0.0 << std::optional<double>() << "0.00 cm⁻¹";
}

void TestViewValues::modeTexts()
{
    QFETCH(double, wavenumber);
    QFETCH(std::optional<double>, intensity);
    QFETCH(QString, expected);
    const NormalMode mode{wavenumber, intensity, {}};
    QCOMPARE(modeText(mode), expected);
    // The expected text also tells which rows are imaginary, so the text and isImaginary cannot
    // disagree unnoticed.
    QCOMPARE(isImaginary(mode), expected.contains("imaginary"));
}

void TestViewValues::oscillationSwingsTheLargestShiftEitherWay()
{
    const QVector<Position> equilibrium{
        {0, 0, 0.1173}, {0, 0.7572, -0.4692}, {0, -0.7572, -0.4692}};
    // g98.out writes displacements with two decimals; their scale does not matter.
    const QVector<Position> displacements{{0, 0, -0.07}, {0, 0.42, 0.56}, {0, -0.42, 0.56}};
    // The hydrogens move farthest, by the root of 0.42² + 0.56², which is 0.7. That length is
    // scaled to largestShift, and the oxygen's 0.07 shrinks or grows by the same factor.
    const ModeAnimation animation(equilibrium, displacements);
    QCOMPARE(animation.placesAt(0), equilibrium);
    QCOMPARE(animation.placesAt(ModeAnimation::stepsPerPeriod), equilibrium);

    // The swing peaks a quarter of the way through the period. The integer division hits that peak
    // only while stepsPerPeriod is a multiple of 4.
    const int quarter = ModeAnimation::stepsPerPeriod / 4;
    const QVector<Position> out = animation.placesAt(quarter);
    const QVector<Position> back = animation.placesAt(3 * quarter);
    double largest = 0;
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
    // The limit applies to the length of the farthest atom's shift, not to each coordinate.
    QCOMPARE(largest, ModeAnimation::largestShift);
}

void TestViewValues::unfittingOrStillModeLeavesAtomsInPlace()
{
    const QVector<Position> equilibrium{{0, 0, 0}, {1, 0, 0}};
    // One displacement for two atoms does not fit, so the mode is ignored. Step 5 is used because
    // step 0 is the equilibrium for a fitting mode too.
    QCOMPARE(ModeAnimation(equilibrium, {{0, 0, 1}}).placesAt(5), equilibrium);
    // The longest displacement is 0 here; scaling by it would divide by zero and turn the
    // coordinates into NaN.
    QCOMPARE(ModeAnimation(equilibrium, {{0, 0, 0}, {0, 0, 0}}).placesAt(5), equilibrium);
}

void TestViewValues::atomTableListsElementsAndCoordinates()
{
    AtomTableModel model;
    // The odd values test the edges: atomic number 0 is listed as X, 1e-7 rounds to 0.000000, and
    // -0.0000004 rounds to zero but keeps its minus sign.
    model.setAtoms({6, 1, 0, 17}, {{1.5, -2.25, 0}, {0, 0, 1e-7}, {-0.0000004, 3, 4}, {1, 2, 3}});
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 4);
    // Joins the display text of a row's cells with blanks, so that one comparison covers the whole
    // row.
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
    // Row headers number the atoms from 1, though model rows count from 0.
    QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Element", "x (Å)", "y (Å)", "z (Å)"}));

    // Another frame of the same atoms changes the coordinates only; a frame of another
    // size is not taken.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Both spies are created after setAtoms, so they record only what setPositions emits.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setPositions({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    QCOMPARE(row(3), QStringLiteral("Cl 3.000000 3.000000 3.000000"));
    QCOMPARE(changed.size(), 1);
    // The first argument of dataChanged is the top left cell. Starting at X leaves the element
    // column out of the update.
    QCOMPARE(changed.first().at(0).toModelIndex().column(), int(AtomTableModel::X));
    // One position for four atoms is refused whole, so row 0 keeps the zeros from the call before.
    model.setPositions({{9, 9, 9}});
    QCOMPARE(row(0), QStringLiteral("C 0.000000 0.000000 0.000000"));
    // A reset would make an attached view drop its selection and current cell, so changing frames
    // must do without one.
    QCOMPARE(reset.size(), 0);
}

// No application object is created, so the code tested here must not need widgets or a running
// event loop.
QTEST_APPLESS_MAIN(TestViewValues)
#include "tst_view_values.moc"
