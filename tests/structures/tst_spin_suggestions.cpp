/*
 * Drives the window as a user would and checks what it then shows: the shell label, the offered
 * and selected counts, the multiplicity name and the printed text. A row holds a list of action
 * strings, which act() turns into clicks and combo box picks one after the other; the state is
 * compared once, after the last of them. A second test checks the path fields that a click on a
 * structure fills, and that they outlast its removal.
 */
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <memory>

// Actions: "load:<fixture>" adds a file of tests/data and clicks it, "click" clicks the
// last loaded structure again, "charge:<item>" and "count:<item>" pick an item.
class TestSpinSuggestions : public WindowTest
{
    Q_OBJECT
  private slots:
    // Qt Test calls init() and cleanup() around each data row, not just once per test function, so
    // no row sees the structures or charge of the one before.
    void init();
    void cleanup();

    void suggestionsFollowStructureAndCharge_data();
    void suggestionsFollowStructureAndCharge();
    void clickFillsFieldsThenShellType_data();
    void clickFillsFieldsThenShellType();

  private:
    void act(const QString &action);
    QStringList offered() const;
};

namespace {

// Only joins the texts and does not look for the file, which lets a row load a name that does not
// exist.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("TOVALIN_TEST_DATA") + QLatin1Char('/') + name;
}

const QStringList even{"0", "2", "4", "6", "8"};
const QStringList odd{"1", "3", "5", "7"};
// The list at start-up mixes both parities. It stays until a structure is clicked or the charge
// changes; either one replaces it with even or odd.
const QStringList initial{"0", "1", "2", "3", "4", "5"};

} // namespace

void TestSpinSuggestions::init()
{
    openWindow();
}

void TestSpinSuggestions::cleanup()
{
    closeWindow();
}

void TestSpinSuggestions::act(const QString &action)
{
    const QString kind = action.section(QLatin1Char(':'), 0, 0);
    // Takes everything after the first colon: "charge:-2" gives "charge" and "-2", while "click"
    // has no colon and leaves this empty.
    const QString what = action.section(QLatin1Char(':'), 1);
    QListWidget *list = f->ui.listWidget;
    if (kind == QLatin1String("load")) {
        // The file name has to be queued before the click on the button, because that click is
        // what asks for it.
        f->dialogs.nextFileNames << QStringList{fixture(what)};
        QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
        // The count is read after the load, so the last item is the structure just added. This
        // relies on new structures going to the end of the list.
        clickItem(list, list->item(list->count() - 1));
    } else if (kind == QLatin1String("click")) {
        clickItem(list, list->item(list->count() - 1));
    } else {
        QComboBox *combo = kind == QLatin1String("charge") ? f->ui.comboBox_5 : f->ui.comboBox_6;
        // findText() matches the whole item by default, so "1" does not find "-1"; it returns -1
        // when nothing matches.
        const int index = combo->findText(what);
        // On failure QVERIFY2 returns from act() only. The row is marked as failed, but the caller
        // still goes on with its next action and its checks.
        QVERIFY2(index >= 0, qPrintable(action));
        combo->setCurrentIndex(index);
    }
}

QStringList TestSpinSuggestions::offered() const
{
    QStringList items;
    for (int i = 0; i < f->ui.comboBox_6->count(); ++i)
        items << f->ui.comboBox_6->itemText(i);
    return items;
}

void TestSpinSuggestions::suggestionsFollowStructureAndCharge_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("multiplicity");
    QTest::addColumn<QByteArray>("printed");

    QTest::newRow("start-up") << QStringList{} << "" << initial << "0"
                              << "Singlet" << QByteArray();
    QTest::newRow("closed-shell structure")
        << QStringList{"load:water.xyz"} << "Closed Shell" << even << "0"
        << "Singlet" << QByteArray();
    QTest::newRow("open-shell structure")
        << QStringList{"load:methyl.xyz"} << "Open Shell" << odd << "1"
        << "Doublet" << QByteArray();
    QTest::newRow("coord file is read as XYZ")
        << QStringList{"load:coord"} << "Open Shell" << odd << "1"
        << "Doublet" << QByteArray();
    // Charge 1 alone would lead to the odd list for a closed shell. The even list shows that a
    // click on a structure goes by its multiplicity only.
    QTest::newRow("structure selection ignores the charge")
        << QStringList{"charge:1", "load:water.xyz"} << "Closed Shell" << even << "0"
        << "Singlet" << QByteArray();
    QTest::newRow("closed shell, even charge prints it")
        << QStringList{"charge:1", "load:water.xyz", "charge:2"} << "Closed Shell" << even << "0"
        << "Singlet" << QByteArray("2\n");
    // The printed text adds up over the whole row: charge 1 came before any label was set, charge
    // 2 printed "2", and the return to 1 prints nothing more.
    QTest::newRow("closed shell, back to an odd charge")
        << QStringList{"charge:1", "load:water.xyz", "charge:2", "charge:1"} << "Closed Shell"
        << odd << "1"
        << "Doublet" << QByteArray("2\n");
    // Count 4 is also in the refilled list, yet the selection goes back to the first item, 0. A
    // refill does not keep the earlier pick.
    QTest::newRow("same parity still refills and prints")
        << QStringList{"load:water.xyz", "count:4", "charge:2"} << "Closed Shell" << even << "0"
        << "Singlet" << QByteArray("2\n");
    QTest::newRow("negative even charge prints its sign")
        << QStringList{"load:water.xyz", "charge:-2"} << "Closed Shell" << even << "0"
        << "Singlet" << QByteArray("-2\n");
    QTest::newRow("closed shell, negative odd charge")
        << QStringList{"load:water.xyz", "charge:-3"} << "Closed Shell" << odd << "1"
        << "Doublet" << QByteArray();
    QTest::newRow("no structure, odd charge") << QStringList{"charge:1"} << "" << even << "0"
                                              << "Singlet" << QByteArray();
    // With no label yet the open-shell rule applies: charge 1 offers the even list, then charge 2
    // the odd one, whose first item 1 is a doublet.
    QTest::newRow("no structure, even charge")
        << QStringList{"charge:1", "charge:2"} << "" << odd << "1"
        << "Doublet" << QByteArray();
    QTest::newRow("open shell, even charge")
        << QStringList{"load:methyl.xyz", "charge:4"} << "Open Shell" << odd << "1"
        << "Doublet" << QByteArray();
    QTest::newRow("open shell, odd charge")
        << QStringList{"load:methyl.xyz", "charge:-1"} << "Open Shell" << even << "0"
        << "Singlet" << QByteArray();
    // Charge 0 is already selected, so setting it again changes nothing and prints no "0". The
    // later 2 follows the closed shell of the structure clicked last.
    QTest::newRow("open then closed structure")
        << QStringList{"load:methyl.xyz", "load:water.xyz", "charge:0", "charge:2"}
        << "Closed Shell" << even << "0"
        << "Singlet" << QByteArray("2\n");
    QTest::newRow("count 6 is a heptet")
        << QStringList{"load:water.xyz", "count:6"} << "Closed Shell" << even << "6"
        << "Heptet" << QByteArray();
    QTest::newRow("count 3 is a quartet")
        << QStringList{"load:methyl.xyz", "count:3"} << "Open Shell" << odd << "3"
        << "Quartet" << QByteArray();
    QTest::newRow("count 8 is a nonet")
        << QStringList{"load:water.xyz", "count:8"} << "Closed Shell" << even << "8"
        << "Nonet" << QByteArray();
    QTest::newRow("count 5 of the first list is a sextet")
        << QStringList{"count:5"} << "" << initial << "5"
        << "Sextet" << QByteArray();
    // Count 7 is picked from the odd list; the second click fills the list again and so selects
    // its first item, 1.
    QTest::newRow("clicking the structure again resets the count")
        << QStringList{"load:methyl.xyz", "count:7", "click"} << "Open Shell" << odd << "1"
        << "Doublet" << QByteArray();
    QTest::newRow("unreadable file follows what Open Babel reports")
        << QStringList{"load:garbage.bin"} << "Closed Shell" << even << "0"
        << "Singlet" << QByteArray();
    QTest::newRow("missing file follows what Open Babel reports")
        << QStringList{"load:no-such-file.xyz"} << "Closed Shell" << even << "0"
        << "Singlet" << QByteArray();
}

void TestSpinSuggestions::suggestionsFollowStructureAndCharge()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, shell);
    QFETCH(QStringList, counts);
    QFETCH(QString, selected);
    QFETCH(QString, multiplicity);
    QFETCH(QByteArray, printed);

    for (const QString &action : actions)
        act(action);
    QCOMPARE(f->ui.label_55->text(), shell);
    QCOMPARE(offered(), counts);
    QCOMPARE(f->ui.comboBox_6->currentText(), selected);
    QCOMPARE(f->ui.label_57->text(), multiplicity);
    // Compares all the text of the row, so an empty expected value also proves that no action
    // printed anything.
    QCOMPARE(output->text(), printed);
}

void TestSpinSuggestions::clickFillsFieldsThenShellType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shell");
    QTest::newRow("water") << "water.xyz"
                           << "Closed Shell";
    QTest::newRow("methyl radical") << "methyl.xyz"
                                    << "Open Shell";
    QTest::newRow("coord") << "coord"
                           << "Open Shell";
}

void TestSpinSuggestions::clickFillsFieldsThenShellType()
{
    QFETCH(QString, name);
    QFETCH(QString, shell);
    act(QStringLiteral("load:") + name);
    const QString path = fixture(name);
    QCOMPARE(f->ui.lineEdit_18->text(), path);
    QCOMPARE(f->ui.lineEdit_15->text(), name);
    // fixture() put "/" and the name after this same value, so cutting the path at its last slash
    // has to give the value back unchanged.
    QCOMPARE(f->ui.lineEdit_17->text(), qEnvironmentVariable("TOVALIN_TEST_DATA"));
    // No action here sets a job name, so "job_1" comes from the state of a freshly opened window.
    QCOMPARE(f->ui.lineEdit_16->text(), qEnvironmentVariable("TOVALIN_TEST_DATA") + "/job_1");
    QCOMPARE(f->ui.label_55->text(), shell);

    // Removing the structure leaves what its click set.
    f->ui.listWidget->setCurrentRow(0);
    QTest::mouseClick(f->ui.pushButton_4, Qt::LeftButton);
    // Makes sure that the removal took place; otherwise the two checks after it would pass without
    // showing anything.
    QCOMPARE(f->ui.listWidget->count(), 0);
    QCOMPARE(f->ui.label_55->text(), shell);
    QCOMPARE(f->ui.lineEdit_18->text(), path);
}

// Widgets need an application object, which QTEST_MAIN creates and QTEST_APPLESS_MAIN does not.
QTEST_MAIN(TestSpinSuggestions)
#include "tst_spin_suggestions.moc"
