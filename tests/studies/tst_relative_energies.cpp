// Energies relative to the lowest and Boltzmann weights over a study's jobs, against
// values worked out here from the definitions: which jobs count, when the free energy
// is the basis, and the edges (one job, ties, a spread far beyond kT, no temperature).

#include "studies/relative_energies.h"

#include <QtTest>

#include <cmath>

// Feeds lists of EnergyInput and a temperature to relativeEnergies and compares its ΔE, ΔG and
// weights, job by job, with figures computed by the helpers below. Inputs are built in hartree
// from offsets in kcal/mol, so each row's expected differences can be read off directly. In the
// expected lists NaN stands for a value that must be absent. This declaration lets EnergyInput,
// and thereby a QVector of it, be a column of a test table; it has to stand outside any namespace.
Q_DECLARE_METATYPE(EnergyInput)

namespace {

// The definitions, written out once more here.
constexpr double hartreeInKcal = 627.5094740631;
constexpr double gasConstantKcal = 1.987204259e-3;
const double none = qQNaN();

EnergyInput counting(double energy, std::optional<double> freeEnergy = std::nullopt)
{
    return EnergyInput{true, energy, freeEnergy};
}

// A failed job, or one that has not ended: its figures are left out whatever they are.
EnergyInput leftOut(double energy, std::optional<double> freeEnergy = std::nullopt)
{
    return EnergyInput{false, energy, freeEnergy};
}

// Eh, so many kcal/mol above a base.
double above(double base, double kcal)
{
    // Turns the offset into hartree: 1 kcal/mol adds about 0.0015936 Eh.
    return base + kcal / hartreeInKcal;
}

// Percent weights from energies in kcal/mol relative to any reference.
QVector<double> boltzmann(const QVector<double> &kcal, double temperature)
{
    // Each weight is 100 exp(-e/RT) over the sum of all such terms. For {1, 0} at 298.15 K, RT is
    // about 0.5925 kcal/mol, the terms are 0.185 and 1, and the weights 15.6 and 84.4. The
    // temperature must be above zero, and only counting jobs belong in the list, since every entry
    // enters the sum.
    QVector<double> weights;
    double sum = 0;
    for (const double e : kcal)
        sum += std::exp(-e / (gasConstantKcal * temperature));
    for (const double e : kcal)
        weights << 100 * std::exp(-e / (gasConstantKcal * temperature)) / sum;
    return weights;
}

void compareValues(const QVector<std::optional<double>> &actual, const QVector<double> &expected,
                   const char *what)
{
    // A failed check returns from this helper only, so the caller has to ask whether the test has
    // failed. The size check comes first because the loop indexes actual by the expected length.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QByteArray where = QByteArray(what) + " of job " + QByteArray::number(i + 1);
        if (std::isnan(expected[i])) {
            QVERIFY2(!actual[i], where.constData());
            continue;
        }
        QVERIFY2(actual[i], where.constData());
        QVERIFY2(std::isfinite(*actual[i]), where.constData());
        // Differences of large totals carry rounding: near -4321 Eh neighbouring doubles lie
        // 9.1e-13 apart, some 6e-10 kcal/mol, well inside this tolerance.
        QVERIFY2(std::abs(*actual[i] - expected[i]) < 1e-6,
                 (where + ": " + QByteArray::number(*actual[i], 'g', 17) + " where " +
                  QByteArray::number(expected[i], 'g', 17) + " is expected")
                     .constData());
    }
}

} // namespace

class TestRelativeEnergies : public QObject
{
    Q_OBJECT
  private slots:
    void unitsAreExact();
    void comparisons_data();
    void comparisons();
};

void TestRelativeEnergies::unitsAreExact()
{
    // Compared without tolerance, because the expected figures are built with this file's own
    // copies of both constants.
    QVERIFY(units::kcalPerMolPerHartree == 627.5094740631);
    QVERIFY(units::gasConstant == 1.987204259e-3);
}

void TestRelativeEnergies::comparisons_data()
{
    QTest::addColumn<QVector<EnergyInput>>("jobs");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<QVector<double>>("deltaE"); // kcal/mol; NaN: none
    QTest::addColumn<QVector<double>>("deltaG");
    QTest::addColumn<QVector<double>>("weight"); // percent; NaN: none
    QTest::addColumn<bool>("fromFreeEnergy");

    const double e0 = -17.721630340586;
    const QVector<double> noneOfTwo{none, none};
    const QVector<double> noneOfThree{none, none, none};

    QTest::newRow("two jobs 1 kcal/mol apart at 298.15 K")
        << QVector<EnergyInput>{counting(above(e0, 1)), counting(e0)} << 298.15
        << QVector<double>{1, 0} << noneOfTwo << boltzmann({1, 0}, 298.15) << false;
    // RT grows to 1.987 kcal/mol, which brings the weights from 15.6 and 84.4 to about 37.7 and
    // 62.3.
    QTest::newRow("the same two at 1000 K are closer in weight")
        << QVector<EnergyInput>{counting(above(e0, 1)), counting(e0)} << 1000.0
        << QVector<double>{1, 0} << noneOfTwo << boltzmann({1, 0}, 1000) << false;
    // The failed job lies 5 kcal/mol below the first; counted as the reference it would make the
    // others 5 and 5.5 instead of 0 and 0.5.
    QTest::newRow("a failed job is left out, the others add up to 100")
        << QVector<EnergyInput>{counting(e0), leftOut(above(e0, -5)), counting(above(e0, 0.5))}
        << 298.15 << QVector<double>{0, none, 0.5} << noneOfThree
        << QVector<double>{boltzmann({0, 0.5}, 298.15)[0], none, boltzmann({0, 0.5}, 298.15)[1]}
        << false;
    QTest::newRow("jobs that have not ended are left out")
        << QVector<EnergyInput>{leftOut(above(e0, -2)), counting(above(e0, 2)), leftOut(e0),
                                counting(above(e0, 3))}
        << 298.15 << QVector<double>{none, 0, none, 1} << QVector<double>{none, none, none, none}
        << QVector<double>{none, boltzmann({0, 1}, 298.15)[0], none, boltzmann({0, 1}, 298.15)[1]}
        << false;
    // E puts the first job lowest and G the second, so the weights show which of the two they came
    // from.
    QTest::newRow("weights from G when every counting job has it")
        << QVector<EnergyInput>{counting(e0, above(e0, 2)), counting(above(e0, 1), above(e0, 0.5))}
        << 298.15 << QVector<double>{0, 1} << QVector<double>{1.5, 0} << boltzmann({1.5, 0}, 298.15)
        << true;
    // ΔG is still given for the job that has it, 0 as the lowest of one, while the weights fall
    // back to E for all.
    QTest::newRow("weights from E when one counting job lacks G")
        << QVector<EnergyInput>{counting(e0, above(e0, 2)), counting(above(e0, 1))} << 298.15
        << QVector<double>{0, 1} << QVector<double>{0, none} << boltzmann({0, 1}, 298.15) << false;
    QTest::newRow("a failed job without G does not keep the weights from G")
        << QVector<EnergyInput>{counting(e0, above(e0, 2)), leftOut(e0),
                                counting(above(e0, 1), above(e0, 0.5))}
        << 298.15 << QVector<double>{0, none, 1} << QVector<double>{1.5, none, 0}
        << QVector<double>{boltzmann({1.5, 0}, 298.15)[0], none, boltzmann({1.5, 0}, 298.15)[1]}
        << true;
    QTest::newRow("one job") << QVector<EnergyInput>{counting(e0, e0)} << 298.15
                             << QVector<double>{0} << QVector<double>{0} << QVector<double>{100}
                             << true;
    // exp(-1000 / 0.5925) underflows to zero; the weight must then be 0, not absent.
    QTest::newRow("a spread of 1000 kcal/mol")
        << QVector<EnergyInput>{counting(e0), counting(above(e0, 1000))} << 298.15
        << QVector<double>{0, 1000} << noneOfTwo << QVector<double>{100, 0} << false;
    // At 1 K an exponent taken relative to the first job would be about +503000, far past the 709
    // or so where exp overflows, and infinity over infinity gives NaN. Weights have to be reckoned
    // from the lowest energy.
    QTest::newRow("a spread of 1000 kcal/mol, the lowest last")
        << QVector<EnergyInput>{counting(above(e0, 1000)), counting(e0)} << 1.0
        << QVector<double>{1000, 0} << noneOfTwo << QVector<double>{0, 100} << false;
    QTest::newRow("energies of a large system")
        << QVector<EnergyInput>{counting(-4321.0), counting(above(-4321.0, 1))} << 298.15
        << QVector<double>{0, 1} << noneOfTwo << boltzmann({0, 1}, 298.15) << false;
    QTest::newRow("two equal lowest share the weight")
        << QVector<EnergyInput>{counting(e0), counting(above(e0, 50)), counting(e0)} << 298.15
        << QVector<double>{0, 50, 0} << noneOfThree << boltzmann({0, 50, 0}, 298.15) << false;
    QTest::newRow("0 K gives no weights")
        << QVector<EnergyInput>{counting(e0), counting(above(e0, 1))} << 0.0
        << QVector<double>{0, 1} << noneOfTwo << noneOfTwo << false;
    QTest::newRow("below 0 K gives no weights")
        << QVector<EnergyInput>{counting(e0), counting(above(e0, 1))} << -298.15
        << QVector<double>{0, 1} << noneOfTwo << noneOfTwo << false;
    // NaN compares false with everything, so a test for temperature <= 0 alone would let it
    // through.
    QTest::newRow("a temperature that is no number gives no weights")
        << QVector<EnergyInput>{counting(e0), counting(above(e0, 1))} << qQNaN()
        << QVector<double>{0, 1} << noneOfTwo << noneOfTwo << false;
    QTest::newRow("no job counts") << QVector<EnergyInput>{leftOut(e0, e0), leftOut(e0)} << 298.15
                                   << noneOfTwo << noneOfTwo << noneOfTwo << false;
    QTest::newRow("a counting job without an energy has no weight")
        << QVector<EnergyInput>{counting(e0), EnergyInput{true, std::nullopt, std::nullopt}}
        << 298.15 << QVector<double>{0, none} << noneOfTwo << QVector<double>{100, none} << false;
    QTest::newRow("no jobs") << QVector<EnergyInput>{} << 298.15 << QVector<double>{}
                             << QVector<double>{} << QVector<double>{} << false;
}

void TestRelativeEnergies::comparisons()
{
    QFETCH(QVector<EnergyInput>, jobs);
    QFETCH(double, temperature);
    QFETCH(QVector<double>, deltaE);
    QFETCH(QVector<double>, deltaG);
    QFETCH(QVector<double>, weight);
    QFETCH(bool, fromFreeEnergy);

    const RelativeEnergies relative = relativeEnergies(jobs, temperature);
    for (const auto &[values, expected, what] :
         {std::tuple{&relative.deltaE, &deltaE, "dE"}, std::tuple{&relative.deltaG, &deltaG, "dG"},
          std::tuple{&relative.weight, &weight, "weight"}}) {
        compareValues(*values, *expected, what);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(relative.weightsFromFreeEnergy, fromFreeEnergy);

    double sum = 0;
    bool anyWeight = false;
    for (const auto &w : relative.weight)
        if (w) {
            sum += *w;
            anyWeight = true;
        }
    // A check of its own on the whole: errors that each pass the 1e-6 of compareValues could still
    // add up past this limit. Rows without weights, such as 0 K, are passed over.
    if (anyWeight)
        QVERIFY(std::abs(sum - 100) < 1e-9);
}

QTEST_APPLESS_MAIN(TestRelativeEnergies)
#include "tst_relative_energies.moc"
