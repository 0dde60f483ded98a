/*
 * Checks shellWord from two sides: the first table fixes the exact quoted text, the second hands
 * the word to a real shell and reads back what arrives. The first shows when quotes are added, the
 * second that the shell undoes them without loss.
 */
#include "common/shell_word.h"

#include <QProcess>
#include <QtTest>

class TestShellWord : public QObject
{
    Q_OBJECT
  private slots:
    void quotes_data();
    void quotes();
    void shellReadsBackOneWord_data();
    void shellReadsBackOneWord();
};

void TestShellWord::quotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");

    // These are characters the shell takes literally inside an argument, so no quotes are added.
    // One character outside the set, such as the "@" further down, puts the whole word in quotes.
    QTest::newRow("allowed characters stay bare") << "abcXYZ019._-+/,:=%"
                                                  << "abcXYZ019._-+/,:=%";
    QTest::newRow("plain file name") << "benzene.xyz"
                                     << "benzene.xyz";
    QTest::newRow("blank") << "my molecule.xyz"
                           << "'my molecule.xyz'";
    QTest::newRow("parentheses") << "Octanol (wet)"
                                 << "'Octanol (wet)'";
    // Nothing can be escaped inside single quotes, so the word is closed, a quote added with a
    // backslash, and the word opened again: 'it' then \' then 's.xyz'.
    QTest::newRow("single quote") << "it's.xyz"
                                  << "'it'\\''s.xyz'";
    QTest::newRow("only a single quote") << "'"
                                         << "''\\'''";
    QTest::newRow("non-ASCII subscript") << "CH₂Cl₂"
                                         << "'CH₂Cl₂'";
    QTest::newRow("at sign is quoted") << "a@b"
                                       << "'a@b'";
    QTest::newRow("command substitution is quoted") << "$(touch x).xyz"
                                                    << "'$(touch x).xyz'";
    QTest::newRow("backquote and semicolon") << "a`b`;c"
                                             << "'a`b`;c'";
    // Left bare, an empty text would vanish from the command instead of being an argument.
    QTest::newRow("empty text is an empty word") << ""
                                                 << "''";
}

void TestShellWord::quotes()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QCOMPARE(shellWord(text), word);
}

void TestShellWord::shellReadsBackOneWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blank") << "my molecule.xyz";
    QTest::newRow("quotes of both kinds") << "a'b\"c";
    QTest::newRow("dollar and backslash") << "$HOME\\n";
    QTest::newRow("newline") << "line1\nline2";
    QTest::newRow("glob") << "*.xyz";
    QTest::newRow("non-ASCII") << "CH₂Cl₂";
    QTest::newRow("empty") << "";
}

// What /bin/sh makes of the word is the proof: one argument, the text unchanged.
void TestShellWord::shellReadsBackOneWord()
{
    QFETCH(QString, text);
    QProcess shell;
    // printf repeats its format for each argument and ends each with a zero byte, so a word that
    // fell apart into two would show an extra zero byte in the output.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + shellWord(text)});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.readAllStandardOutput(), text.toUtf8() + '\0');
}

QTEST_APPLESS_MAIN(TestShellWord)
#include "tst_shell_word.moc"
