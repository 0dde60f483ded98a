// Which texts of a job's record may be put back into a field: the number fields take
// plain numbers, the job name no other folder, and no field a line break.

#include "settings/setting_fields.h"

#include <QtTest>

// Feeds pairs of field key and text to loadBackProblem and compares whether it finds a problem
// with the outcome each row expects. Qt Test runs texts_data() first to fill the table, then
// texts() once per row, matching the two by the _data suffix. The rows share no state, so a new
// case needs only a new row.
class TestLoadBackChecks : public QObject
{
    Q_OBJECT
  private slots:
    void texts_data();
    void texts();
};

void TestLoadBackChecks::texts_data()
{
    // Column names and types must match the QFETCH lines in texts(); a mismatch shows up only at
    // run time.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("loads");
    QTest::newRow("a count") << "cpus"
                             << "4" << true;
    QTest::newRow("empty") << "cpus"
                           << "" << true;
    QTest::newRow("decimals") << "temp"
                              << "298.15" << true;
    QTest::newRow("an exponent") << "acc"
                                 << "1.0e-3" << true;
    QTest::newRow("a sign") << "etemp"
                            << "+300" << true;
    QTest::newRow("a decimal comma") << "time"
                                     << "2,5" << true;
    QTest::newRow("a command after it") << "cpus"
                                        << "4; rm -rf ~" << false;
    QTest::newRow("a substitution") << "cycles"
                                    << "$(id)" << false;
    QTest::newRow("backquotes") << "step"
                                << "`id`" << false;
    QTest::newRow("a blank") << "cpus"
                             << "4 --input x" << false;
    QTest::newRow("an option") << "cycles"
                               << "-5" << false;
    QTest::newRow("a line break into the input") << "time"
                                                 << "10\n$scan" << false;
    // U+0664 is the Arabic-Indic four: QChar::isDigit() accepts it, so a check built on that would
    // let it through.
    QTest::newRow("other digits") << "cpus"
                                  << "\u0664" << false;
    QTest::newRow("a job name") << "job"
                                << "opt 2 (anti)" << true;
    QTest::newRow("a job name with a slash") << "job"
                                             << "../x" << false;
    // Holds no slash, so a check for slashes alone would miss it.
    QTest::newRow("a job name that is the folder above") << "job"
                                                         << ".." << false;
    QTest::newRow("a job name with a line break") << "job"
                                                  << "a\nb" << false;
    QTest::newRow("a structure path") << "structure"
                                      << "/home/u/mol 1/a.xyz" << true;
    // The same text is refused for "cycles" above: the verdict depends on the field, not on the
    // text alone.
    QTest::newRow("a selector's text") << "solvent"
                                       << "$(id)" << true;
}

void TestLoadBackChecks::texts()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, loads);
    const SettingField *field = settingField(key);
    // Leaves the function on an unknown key, before the null pointer is dereferenced below.
    QVERIFY(field);
    const std::optional<QString> problem = loadBackProblem(*field, text);
    // An empty optional means the text loads: "4" for "cpus" gives no problem, so !problem is
    // true.
    QCOMPARE(!problem, loads);
}

QTEST_APPLESS_MAIN(TestLoadBackChecks)
#include "tst_load_back_checks.moc"
