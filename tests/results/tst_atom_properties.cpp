// The readers of the per-atom files every xTB run writes, charges and wbo, over the
// real files of tests/data/xtb-reports and those files spoilt: a trailing blank line,
// CR LF, no last line feed, one atom, and lines that are not what they should be.

#include "results/atom_properties.h"
#include "support/xtb_runs.h"

#include <QtTest>

namespace {

// "1-2 1.0111475613441037", atoms from 1 as in the file.
QStringList bondTexts(const QVector<BondOrder> &bonds)
{
    QStringList texts;
    // The stored atom numbers count from 0, so 1 is added to get back those of the file. Seventeen
    // significant digits tell any two different doubles apart, so comparing these texts is as
    // strict as comparing the values.
    for (const BondOrder &bond : bonds)
        texts << QStringLiteral("%1-%2 %3")
                     .arg(bond.first + 1)
                     .arg(bond.second + 1)
                     .arg(QString::number(bond.order, 'g', 17));
    return texts;
}

} // namespace

class TestAtomProperties : public QObject
{
    Q_OBJECT
  private slots:
    // Qt Test calls the slot with _data first and then runs the test of the same name once for
    // each row added there.
    void charges_data();
    void charges();
    void bondOrders_data();
    void bondOrders();
    void sumsOfBondOrdersPerAtom();
};

void TestAtomProperties::charges_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<double>>("expected");
    // An empty error means the bytes must be read; a row with an error leaves the expected charges
    // empty, as they are not looked at then.
    QTest::addColumn<QString>("error");

    const QByteArray ethanol = xtbruns::file("thermo_ethanol", "charges");
    const QVector<double> ethanolCharges{-0.11829138, 0.08389964, -0.44290030,
                                         0.04037516,  0.03673614, 0.05027109,
                                         0.01625234,  0.04789942, 0.28575788};
    QTest::newRow("ethanol after --ohess") << ethanol << ethanolCharges << QString();
    QTest::newRow("water") << xtbruns::file("sp_gfn2", "charges")
                           << QVector<double>{-0.56350193, 0.28175097, 0.28175097} << QString();
    QTest::newRow("one atom") << xtbruns::file("sp_neon_atom", "charges") << QVector<double>{0.0}
                              << QString();
    // Blank lines are accepted only after the last charge; the row with one amid the charges below
    // is an error.
    QTest::newRow("a trailing blank line") << ethanol + "\n" << ethanolCharges << QString();
    QTest::newRow("trailing blanks and blank lines") << ethanol + "   \n\n \n"
                                                     << ethanolCharges << QString();
    // replace() changes the array it is called on, so it works on a copy and the rows below still
    // get the file as it was.
    QTest::newRow("CR LF") << QByteArray(ethanol).replace("\n", "\r\n") << ethanolCharges
                           << QString();
    QTest::newRow("no line feed at the end") << ethanol.chopped(1) << ethanolCharges << QString();
    QTest::newRow("a blank line amid the charges")
        << QByteArray("   -0.5\n\n    0.25\n    0.25\n") << QVector<double>()
        << "line 2 is blank, and more lines follow it";
    // Messages count lines from 1 and quote the line with its leading blanks, so the blanks in the
    // expected text matter.
    QTest::newRow("a word") << QByteArray("   -0.5\n   abc\n") << QVector<double>()
                            << "line 2: expected one partial charge, found '   abc'";
    QTest::newRow("two numbers on a line")
        << QByteArray("   -0.5 0.25\n") << QVector<double>()
        << "line 1: expected one partial charge, found '   -0.5 0.25'";
    QTest::newRow("NaN, as a broken run might write")
        << QByteArray("  NaN\n") << QVector<double>()
        << "line 1: expected one partial charge, found '  NaN'";
    // A file without charges is an error, while an empty wbo file is a valid answer of no bonds,
    // as the row of one atom in bondOrders_data() has it.
    QTest::newRow("empty") << QByteArray() << QVector<double>() << "no charges in it";
    QTest::newRow("blank lines only")
        << QByteArray("\n  \n") << QVector<double>() << "no charges in it";
}

void TestAtomProperties::charges()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<double>, expected);
    QFETCH(QString, error);

    const Result<QVector<double>> read = readCharges(bytes);
    // If a row that should succeed fails, its expected error is empty and QCOMPARE shows the
    // reader's own text. The return keeps std::get away from a result that holds no charges.
    if (const QString *why = errorOf(read)) {
        QCOMPARE(*why, error);
        return;
    }
    // Reached when the bytes were read: a row that wanted an error stops here and shows the one
    // that did not come.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(std::get<QVector<double>>(read), expected);
}

void TestAtomProperties::bondOrders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("error");

    const QByteArray ethanol = xtbruns::file("thermo_ethanol", "wbo");
    // The lists are compared by position, so the bonds must also come in this order.
    const QStringList ethanolBonds{"1-2 1.0111475613441037",  "2-3 0.99957191090464359",
                                   "1-4 0.98591574217660038", "1-5 0.986347355689565",
                                   "1-6 0.98676501037209263", "2-7 0.9711697155579031",
                                   "2-8 0.97377711836360126", "3-9 0.90324669406013536"};
    QTest::newRow("ethanol after --ohess") << ethanol << ethanolBonds << QString();
    QTest::newRow("water") << xtbruns::file("sp_gfn2", "wbo")
                           << QStringList{"1-2 0.9202156556127763", "1-3 0.92021565561277485"}
                           << QString();
    QTest::newRow("one atom: an empty file")
        << xtbruns::file("sp_neon_atom", "wbo") << QStringList() << QString();
    QTest::newRow("a trailing blank line") << ethanol + "\n" << ethanolBonds << QString();
    // After the replacement the last line ends in CR LF, so two bytes are chopped; chopping one
    // would leave a lone CR.
    QTest::newRow("CR LF, no line feed at the end")
        << QByteArray(ethanol).replace("\n", "\r\n").chopped(2) << ethanolBonds << QString();
    QTest::newRow("a blank line amid the bonds")
        << QByteArray("   1   2   0.9\n\n   1   3   0.9\n") << QStringList()
        << "line 2 is blank, and more lines follow it";
    QTest::newRow("atom 0") << QByteArray("   0   2   0.9\n") << QStringList()
                            << "line 1: expected two atom numbers and a bond order, found "
                               "'   0   2   0.9'";
    // Each field is valid by itself here; it is the pair that is refused.
    QTest::newRow("an atom bonded to itself")
        << QByteArray("   2   2   0.9\n") << QStringList()
        << "line 1: expected two atom numbers and a bond order, found '   2   2   0.9'";
    QTest::newRow("no order") << QByteArray("   1   2\n") << QStringList()
                              << "line 1: expected two atom numbers and a bond order, found "
                                 "'   1   2'";
    QTest::newRow("an atom number with a fraction")
        << QByteArray("   1.5   2   0.9\n") << QStringList()
        << "line 1: expected two atom numbers and a bond order, found '   1.5   2   0.9'";
    QTest::newRow("a fourth field") << QByteArray("   1   2   0.9   x\n") << QStringList()
                                    << "line 1: expected two atom numbers and a bond order, "
                                       "found '   1   2   0.9   x'";
}

void TestAtomProperties::bondOrders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QFETCH(QString, error);

    const Result<QVector<BondOrder>> read = readBondOrders(bytes);
    if (const QString *why = errorOf(read)) {
        QCOMPARE(*why, error);
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(bondTexts(std::get<QVector<BondOrder>>(read)), expected);
}

// Every bond counts for both its atoms; a bond of an atom past the count is left out.
void TestAtomProperties::sumsOfBondOrdersPerAtom()
{
    const Result<QVector<BondOrder>> ethanol =
        readBondOrders(xtbruns::file("thermo_ethanol", "wbo"));
    // Stops the test before std::get, which throws when the result holds an error.
    QVERIFY(!errorOf(ethanol));
    const QVector<double> sums = bondOrderSums(std::get<QVector<BondOrder>>(ethanol), 9);
    QCOMPARE(sums.size(), 9);
    // Atom 1 is in the bonds 1-2, 1-4, 1-5 and 1-6, together about 3.970. QCOMPARE of two doubles
    // allows a tiny relative difference, so the order of adding does not matter.
    QCOMPARE(sums[0],
             1.0111475613441037 + 0.98591574217660038 + 0.986347355689565 + 0.98676501037209263);
    // Atom 3 is the second atom of 2-3 and the first of 3-9, so both ends of a bond must count.
    QCOMPARE(sums[2], 0.99957191090464359 + 0.90324669406013536);
    QCOMPARE(sums[8], 0.90324669406013536);

    // These numbers count from 0. With three atoms the last index is 2, so the bond 1-7 is dropped
    // whole: entry 1 stays at 0.5 and does not become 0.75.
    const QVector<BondOrder> outside{{0, 1, 0.5}, {1, 7, 0.25}};
    QCOMPARE(bondOrderSums(outside, 3), (QVector<double>{0.5, 0.5, 0.0}));
}

QTEST_APPLESS_MAIN(TestAtomProperties)
#include "tst_atom_properties.moc"
