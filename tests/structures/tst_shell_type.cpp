/*
 * Table-driven checks of three functions that link spin multiplicity, charge and the offered
 * counts. shellType() gives a label and a list of counts for a multiplicity, chargeRefill() picks
 * the list anew from such a label and the text of a charge, and multiplicityName() names a single
 * count. The label passes between the first two as plain text, so its exact spelling matters. Qt
 * Test runs each _data slot first, then the slot of the same name once per row.
 */
#include "structures/shell_type.h"

#include <QtTest>

namespace {

// A count is one less than the multiplicity it is named after: 0 is a singlet (1), 3 a quartet
// (4). The order of the items matters, since QCOMPARE compares string lists item by item.
const QStringList even{"0", "2", "4", "6", "8"};
const QStringList odd{"1", "3", "5", "7"};

} // namespace

class TestShellType : public QObject
{
    Q_OBJECT
  private slots:
    void fromMultiplicity_data();
    void fromMultiplicity();
    void chargeChange_data();
    void chargeChange();
    void multiplicityName_data();
    void multiplicityName();
};

void TestShellType::fromMultiplicity_data()
{
    QTest::addColumn<int>("multiplicity");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("counts");

    QTest::newRow("singlet is a closed shell") << 1 << "Closed Shell" << even;
    QTest::newRow("doublet is an open shell") << 2 << "Open Shell" << odd;
    QTest::newRow("triplet is an open shell with the odd counts") << 3 << "Open Shell" << odd;
    QTest::newRow("quartet") << 4 << "Open Shell" << odd;
    // Only a multiplicity of exactly 1 expects the closed shell. 0 and -1 land with the higher
    // values, so a condition such as multiplicity <= 1 would fail here.
    QTest::newRow("zero is not a singlet") << 0 << "Open Shell" << odd;
    QTest::newRow("negative number") << -1 << "Open Shell" << odd;
}

void TestShellType::fromMultiplicity()
{
    QFETCH(int, multiplicity);
    QFETCH(QString, label);
    QFETCH(QStringList, counts);

    const ShellType type = shellType(multiplicity);
    QCOMPARE(type.label, label);
    QCOMPARE(type.counts, counts);
}

void TestShellType::chargeChange_data()
{
    QTest::addColumn<QString>("shellLabel");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<bool>("printed");

    // For a closed shell the parity of the charge picks the list: 0, 2 and 4 give the even counts,
    // 1 and 3 the odd ones. Printing the charge is expected in the even case only.
    QTest::newRow("closed shell, charge 0") << "Closed Shell"
                                            << "0" << even << true;
    QTest::newRow("closed shell, charge 1") << "Closed Shell"
                                            << "1" << odd << false;
    QTest::newRow("closed shell, charge 2") << "Closed Shell"
                                            << "2" << even << true;
    QTest::newRow("closed shell, charge 3") << "Closed Shell"
                                            << "3" << odd << false;
    QTest::newRow("closed shell, charge 4") << "Closed Shell"
                                            << "4" << even << true;
    // In C++ -1 % 2 is -1, not 1, so a parity check written as charge % 2 == 1 would take this row
    // for even. Comparing the remainder with 0 works for both signs.
    QTest::newRow("closed shell, charge -1") << "Closed Shell"
                                             << "-1" << odd << false;
    QTest::newRow("closed shell, charge -2") << "Closed Shell"
                                             << "-2" << even << true;
    QTest::newRow("closed shell, charge -3") << "Closed Shell"
                                             << "-3" << odd << false;
    QTest::newRow("closed shell, charge -4") << "Closed Shell"
                                             << "-4" << even << true;

    // Here the parity works the other way round: an odd electron count becomes even when an odd
    // charge is applied, so 1 gives the even list and 2 the odd one. No open-shell row expects
    // printing.
    QTest::newRow("open shell, charge 0") << "Open Shell"
                                          << "0" << odd << false;
    QTest::newRow("open shell, charge 1") << "Open Shell"
                                          << "1" << even << false;
    QTest::newRow("open shell, charge 2") << "Open Shell"
                                          << "2" << odd << false;
    QTest::newRow("open shell, charge -1") << "Open Shell"
                                           << "-1" << even << false;
    QTest::newRow("open shell, charge -2") << "Open Shell"
                                           << "-2" << odd << false;
    QTest::newRow("open shell, charge -3") << "Open Shell"
                                           << "-3" << even << false;
    QTest::newRow("open shell, charge 4") << "Open Shell"
                                          << "4" << odd << false;

    QTest::newRow("no structure yet, charge 0") << ""
                                                << "0" << odd << false;
    QTest::newRow("no structure yet, charge 1") << ""
                                                << "1" << even << false;
    QTest::newRow("no structure yet, charge -2") << ""
                                                 << "-2" << odd << false;
    QTest::newRow("no structure yet, charge -3") << ""
                                                 << "-3" << even << false;

    // The label has to match "Closed Shell" as a whole; other text falls under the open-shell
    // rule. With an even charge the two rules differ in both the list and the print flag.
    QTest::newRow("other label text counts as open shell") << "Singlet"
                                                           << "2" << odd << false;
    QTest::newRow("label in other letter case is not closed shell") << "closed shell"
                                                                    << "2" << odd << false;
    QTest::newRow("label with a trailing blank is not closed shell") << "Closed Shell "
                                                                     << "0" << odd << false;

    QTest::newRow("charge with a plus sign") << "Closed Shell"
                                             << "+3" << odd << false;
    QTest::newRow("charge that is no number counts as 0") << "Closed Shell"
                                                          << "" << even << true;
}

void TestShellType::chargeChange()
{
    QFETCH(QString, shellLabel);
    QFETCH(QString, charge);
    QFETCH(QStringList, counts);
    QFETCH(bool, printed);

    const ChargeRefill refill = chargeRefill(shellLabel, charge);
    QCOMPARE(refill.counts, counts);
    QCOMPARE(refill.printCharge, printed);
}

void TestShellType::multiplicityName_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("name");

    QTest::newRow("0 Singlet") << "0" << true << "Singlet";
    QTest::newRow("1 Doublet") << "1" << true << "Doublet";
    QTest::newRow("2 Triplet") << "2" << true << "Triplet";
    QTest::newRow("3 Quartet") << "3" << true << "Quartet";
    QTest::newRow("4 Quintet") << "4" << true << "Quintet";
    QTest::newRow("5 Sextet") << "5" << true << "Sextet";
    QTest::newRow("6 Heptet") << "6" << true << "Heptet";
    QTest::newRow("7 Octet") << "7" << true << "Octet";
    QTest::newRow("8 Nonet") << "8" << true << "Nonet";

    // From here on no name is expected. The empty last column just fills the row and is not
    // compared.
    QTest::newRow("empty text while the selector is cleared") << "" << false << "";
    QTest::newRow("9 is beyond the offered counts") << "9" << false << "";
    QTest::newRow("two digits") << "10" << false << "";
    QTest::newRow("negative count") << "-1" << false << "";
    // QString::toInt() would read "01" and " 1" as 1, so a numeric conversion alone would wrongly
    // name these two rows.
    QTest::newRow("leading zero") << "01" << false << "";
    QTest::newRow("leading blank") << " 1" << false << "";
    QTest::newRow("word") << "one" << false << "";
    // QChar::isDigit() is true for this character as well, so a digit check has to be limited to
    // the ASCII range.
    QTest::newRow("digit from another script") << "٣" << false << "";
}

void TestShellType::multiplicityName()
{
    QFETCH(QString, count);
    QFETCH(bool, named);
    QFETCH(QString, name);

    // The :: is needed: inside the class the plain name finds the test slot, which takes no
    // argument.
    const std::optional<QString> result = ::multiplicityName(count);
    QCOMPARE(result.has_value(), named);
    // Dereferencing an empty optional is undefined behaviour, so the name is read only where one
    // is expected.
    if (named)
        QCOMPARE(*result, name);
}

QTEST_APPLESS_MAIN(TestShellType)
#include "tst_shell_type.moc"
