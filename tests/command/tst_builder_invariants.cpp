// The two builders over random settings: whatever the fields hold, neither crashes,
// the shell reads the structure, the solvent and the report name back as single
// words, unchanged, and the control input keeps its block shape.
//
// Each run draws a new seed; failures name it. TOVALIN_FUZZ_SEED=<seed> repeats a run.

#include "command/control_input.h"
#include "command/final_command.h"
#include "settings/setting_items.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// ---------------------------------------------------------------------------------
// How /bin/sh cuts a simple command into words: blanks separate words; single
// quotes, double quotes and backslashes quote; operators stand alone. Expansions
// are not done, only noticed.

struct ShellToken
{
    QString text;
    bool isOperator = false;
};

struct ShellLine
{
    QVector<ShellToken> tokens;
    bool expands = false; // an unquoted $, `, glob character or leading ~
    bool closed = true;   // every quote is closed

    // The words a command gets: all but operators and the words they take.
    QStringList arguments() const
    {
        QStringList list;
        for (int i = 0; i < tokens.size(); ++i) {
            if (tokens.at(i).isOperator)
                ++i;
            else
                list << tokens.at(i).text;
        }
        return list;
    }
    // The words after operators: for > the file it writes.
    QStringList operands() const
    {
        QStringList list;
        for (int i = 0; i + 1 < tokens.size(); ++i)
            if (tokens.at(i).isOperator && !tokens.at(i + 1).isOperator)
                list << tokens.at(i + 1).text;
        return list;
    }
    QStringList operators() const
    {
        QStringList list;
        for (const ShellToken &t : tokens)
            if (t.isOperator)
                list << t.text;
        return list;
    }
};

ShellLine splitShellLine(const QString &line)
{
    static const QStringList twoCharOperators{">>", ">|", ">&", "<<", "<&", "<>", "&&", "||", ";;"};
    ShellLine parsed;
    QString word;
    bool inWord = false;
    auto endWord = [&] {
        if (inWord)
            parsed.tokens.push_back({word, false});
        word.clear();
        inWord = false;
    };
    const int n = line.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            endWord();
        } else if (QStringLiteral("\n;&|<>()").contains(c)) {
            endWord();
            const QString two = line.mid(i, 2);
            if (twoCharOperators.contains(two)) {
                parsed.tokens.push_back({two, true});
                ++i;
            } else {
                parsed.tokens.push_back({QString(c), true});
            }
        } else if (c == QLatin1Char('#') && !inWord) {
            parsed.tokens.push_back({QStringLiteral("#"), true}); // a comment: the rest is lost
            break;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 == n) {
                word += c;
            } else if (line.at(++i) != QLatin1Char('\n')) { // backslash-newline joins lines
                word += line.at(i);
            }
            inWord = true;
        } else if (c == QLatin1Char('\'')) {
            const int end = line.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0) {
                parsed.closed = false;
                return parsed;
            }
            word += line.mid(i + 1, end - i - 1);
            inWord = true;
            i = end;
        } else if (c == QLatin1Char('"')) {
            inWord = true;
            for (++i; i < n && line.at(i) != QLatin1Char('"'); ++i) {
                const QChar d = line.at(i);
                if (d == QLatin1Char('\\') && i + 1 < n &&
                    QStringLiteral("$`\"\\\n").contains(line.at(i + 1))) {
                    if (line.at(++i) != QLatin1Char('\n'))
                        word += line.at(i);
                    continue;
                }
                if (d == QLatin1Char('$') || d == QLatin1Char('`'))
                    parsed.expands = true;
                word += d;
            }
            if (i >= n) {
                parsed.closed = false;
                return parsed;
            }
        } else {
            if (QStringLiteral("$`*?[").contains(c) || (c == QLatin1Char('~') && !inWord))
                parsed.expands = true;
            word += c;
            inWord = true;
        }
    }
    endWord();
    return parsed;
}

// What /bin/sh makes of "printf '%s\0'" followed by the line, run in a folder of its
// own: the words printf got and the files the line's redirection created.
struct ShellView
{
    bool ran = false;
    QString errors;
    QStringList words;
    QStringList createdFiles;
};

ShellView askShell(const QString &line)
{
    ShellView view;
    QTemporaryDir folder;
    if (!folder.isValid())
        return view;
    QProcess shell;
    shell.setWorkingDirectory(folder.path());
    // The first word makes printf print at least once, so no words shows as none.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), "printf '%s\\0' first " + line});
    const bool finished = shell.waitForFinished();
    view.errors = QString::fromLocal8Bit(shell.readAllStandardError());
    if (!finished || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return view;
    QByteArray output = shell.readAllStandardOutput();
    view.createdFiles = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    if (view.createdFiles.size() == 1) {
        // Joined by hand: QDir takes a name that begins with ':' for a resource path.
        QFile file(folder.path() + QLatin1Char('/') + view.createdFiles.first());
        if (!file.open(QIODevice::ReadOnly))
            return view;
        output = file.readAll();
    }
    if (!output.isEmpty()) {
        output.chop(1); // the last terminating NUL
        for (const QByteArray &word : output.split('\0'))
            view.words << QString::fromUtf8(word);
    }
    if (view.words.isEmpty() || view.words.takeFirst() != QLatin1String("first"))
        return view;
    view.ran = true;
    return view;
}

// ---------------------------------------------------------------------------------
// Random settings.

// Characters that mean something to the shell or to the control input, or that
// are easy to get wrong: quotes, backslash, $, backquote, line breaks, tab, blank.
const QString nastyCharacters = QStringLiteral("'\"\\$`;&|<>()*?[]{}~#!= \t\n\r%,:./-+_");
// Characters /bin/sh passes through untouched in a bare word.
const QString bareCharacters =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-,:=%/");

class SettingsFuzzer
{
  public:
    explicit SettingsFuzzer(quint32 seed) : rng(seed) {}

    bool chance(int percent) { return int(rng.bounded(100)) < percent; }

    // Any text: mostly short, now and then up to 10000 characters; nasty
    // characters, ASCII, the rest of the BMP and characters beyond it.
    QString anyText()
    {
        const int length = chance(2) ? int(rng.bounded(10001)) : int(rng.bounded(13));
        QString text;
        while (text.size() < length) {
            switch (rng.bounded(4)) {
            case 0:
                text += nastyCharacters.at(int(rng.bounded(nastyCharacters.size())));
                break;
            case 1:
                text += QChar(char16_t(0x20 + rng.bounded(0x5f)));
                break;
            case 2: {
                char16_t u;
                do
                    u = char16_t(0x80 + rng.bounded(0xff80));
                while (QChar::isSurrogate(u));
                text += QChar(u);
                break;
            }
            default: {
                const char32_t u = 0x10000 + rng.bounded(0x100000);
                text += QString::fromUcs4(&u, 1);
                break;
            }
            }
        }
        return text;
    }

    // A text without line breaks, for fields written into the control input as they
    // stand.
    QString oneLineText()
    {
        QString text = anyText();
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char('\r'));
        return text;
    }

    // A text the shell takes as it stands, for fields written into the command line
    // as they stand.
    QString bareText()
    {
        QString text;
        const int length = int(rng.bounded(9));
        for (int i = 0; i < length; ++i)
            text += bareCharacters.at(int(rng.bounded(bareCharacters.size())));
        return text;
    }

    QString digits()
    {
        QString text;
        const int length = int(rng.bounded(4));
        for (int i = 0; i < length; ++i)
            text += QChar(char16_t('0' + rng.bounded(10)));
        return text;
    }

    // The value of one of the selector's items.
    template <typename Value, size_t count> Value item(const Choices<Value, count> &choices)
    {
        return choices.valueAt(int(rng.bounded(choices.size())));
    }
    template <size_t count> QString item(const Choices<std::string_view, count> &choices)
    {
        return fromView(choices.valueAt(int(rng.bounded(choices.size()))));
    }

    // Random settings. Tame ones keep what the builders write unquoted fit for
    // their place: bare texts in the command line, one line in the control input,
    // digits for the CPU count.
    SettingsSnapshot snapshot(bool tame)
    {
        const auto commandRaw = [&] { return tame ? bareText() : anyText(); };
        const auto inputRaw = [&] { return tame ? oneLineText() : anyText(); };
        SettingsSnapshot s;
        s.task = item(choices::tasks);
        s.method = item(choices::methods);
        s.spinPolarization = chance(50);
        s.charge = item(choices::charges);
        s.unpairedElectrons = int(rng.bounded(9));
        s.useSolvent = chance(50);
        s.solventModel = item(choices::solventModels);
        s.solvent = item(choices::solvents);
        s.cpus = tame ? digits() : anyText();

        s.gradients = chance(50);
        s.accuracy = chance(30) ? QStringLiteral("1") : commandRaw();
        s.iterations = chance(30) ? QStringLiteral("250") : commandRaw();
        s.electronicTemperature = chance(30) ? QStringLiteral("300") : commandRaw();
        s.densityCube = chance(30);
        s.cubeStep = inputRaw();
        s.molden = chance(50);
        s.espAndCosmo = chance(30);
        s.spinDensityCube = chance(30);

        s.optimizer = item(choices::optimizers);
        s.optimizationLevel = item(choices::optimizationLevels);
        s.cycles = chance(30) ? QStringLiteral("200") : commandRaw();
        s.fix = chance(30);
        s.fixKind = item(choices::fixKinds);
        s.constrain = chance(30);
        s.constraintKind = item(choices::constraintKinds);

        for (bool *flag :
             {&s.ionizationPotential, &s.electronAffinity, &s.electrophilicity, &s.fukuiIndexes,
              &s.espCharges, &s.dipoleMoments, &s.mullikenPopulation, &s.shiftToCenterOfMass,
              &s.wibergBondOrder, &s.localizedOrbitals, &s.fodCalculation, &s.spinPopulation})
            *flag = chance(50);

        s.mdPreOptimization = item(choices::mdPreOptimization);
        for (QString *field :
             {&s.temperature, &s.time, &s.hydrogenMass, &s.dump, &s.mdAccuracy, &s.step})
            *field = inputRaw();
        s.restart = item(choices::restart);
        s.shake = item(choices::shakeModes);
        s.nvt = item(choices::nvt);
        s.writeVelocities = item(choices::writeVelocities);
        s.mdConstrain = chance(30);
        s.mdConstraintKind = item(choices::mdConstraintKinds);
        s.confine = chance(30);
        s.confinementShape = item(choices::confinementShapes);

        s.selectedStructure = anyText();
        s.jobName = anyText();
        return s;
    }

  private:
    QRandomGenerator rng;
};

quint32 fuzzSeed()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("TOVALIN_FUZZ_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::system()->generate();
}

// ---------------------------------------------------------------------------------
// What the settings should give, worked out from them alone.

bool isOptimization(Task task)
{
    return task == Task::Optimization || task == Task::OptimizationAndFrequencies;
}

// How many blocks the control input should have.
int expectedBlocks(const SettingsSnapshot &s)
{
    const bool md = s.task == Task::Dynamics;
    const bool engine = s.optimizer != Optimizer::Ancopt;
    return int(isOptimization(s.task) && engine) + int(s.densityCube) + int(s.espAndCosmo) +
           int(s.fix) + int(s.constrain && !s.fix) + int(s.spinPopulation) +
           int(s.spinDensityCube) + int(md) + int(md && s.mdConstrain) + int(md && s.confine);
}

// The words xtb gets first: the method's flags.
QStringList methodWords(const SettingsSnapshot &s)
{
    const QStringList spin =
        s.spinPolarization ? QStringList{"--spinpol", "--tblite"} : QStringList{};
    switch (s.method) {
    case Method::Gfn1:
        return QStringList{"--gfn", "1"} + spin;
    case Method::Gfn2:
        return QStringList{"--gfn", "2"} + spin;
    case Method::Gfn0:
        return {"--gfn", "0"};
    case Method::GfnFf:
        return {"--gfnff"};
    }
    return {};
}

QString solventFlag(const SettingsSnapshot &s)
{
    return s.solventModel == SolventModel::Gbsa ? QStringLiteral("--gbsa")
                                                : QStringLiteral("--alpb");
}

// The text cut to at most that many UTF-16 units, never between the halves of a
// character beyond the BMP.
QString cutAt(const QString &text, int size)
{
    QString cut = text.left(size);
    if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate())
        cut.chop(1);
    return cut;
}

// A short view of a text that may be 10000 characters long, for failure messages.
QString shown(const QString &text)
{
    QString escaped = cutAt(text, 300);
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return escaped +
           (text.size() > 300 ? QStringLiteral("… (%1 characters)").arg(text.size()) : QString());
}

// Why the command line does not hold what the tame settings say; empty when it does.
QString commandFault(const SettingsSnapshot &s, const QString &command)
{
    const ShellLine line = splitShellLine(command);
    if (!line.closed)
        return QStringLiteral("a quote is left open");
    if (line.expands)
        return QStringLiteral("the shell would expand something");
    if (line.operators() != QStringList{">"})
        return "the operators are " + line.operators().join(' ') + ", not one >";
    int redirection = 0;
    while (!line.tokens.at(redirection).isOperator)
        ++redirection;
    QStringList before;
    for (int i = 0; i < redirection; ++i)
        before << line.tokens.at(i).text;
    QStringList after;
    for (int i = redirection + 1; i < line.tokens.size(); ++i)
        after << line.tokens.at(i).text;

    QStringList start = methodWords(s);
    if (!s.selectedStructure.isEmpty())
        start << s.selectedStructure;
    if (before.mid(0, start.size()) != start)
        return "the command does not begin with " + shown(start.join(QLatin1Char('|')));
    int solvent = -1;
    if (s.useSolvent) {
        const int flag = before.indexOf(solventFlag(s), start.size());
        if (flag < 0 || flag + 1 >= before.size() || before.at(flag + 1) != s.solvent)
            return "the solvent is not the word after " + solventFlag(s);
        solvent = flag + 1;
    }
    // Bare texts that are empty give no word; only a quoted text can give an empty
    // one, and of those only the solvent can be empty.
    for (int i = 0; i < before.size(); ++i)
        if (before.at(i).isEmpty() && i != solvent)
            return QStringLiteral("word %1 is empty").arg(i);
    QStringList end{s.jobName + QStringLiteral(".out")};
    if (!s.cpus.isEmpty())
        end << QStringLiteral("--parallel") << s.cpus;
    if (after != end)
        return "after > comes " + shown(after.join(QLatin1Char('|'))) + ", not " +
               shown(end.join(QLatin1Char('|')));
    return {};
}

// Why the control input is not a run of well-formed blocks; empty when it is.
QString controlInputFault(const SettingsSnapshot &s, const QString &input, bool oneLineFields)
{
    const int blocks = expectedBlocks(s);
    if (input.isEmpty() != (blocks == 0))
        return QStringLiteral("%1 blocks expected, the text is %2")
            .arg(blocks)
            .arg(input.isEmpty() ? "empty" : "not empty");
    if (input.isEmpty())
        return {};
    if (!input.startsWith(QLatin1Char('$')) || input.startsWith(QLatin1String("$end")))
        return QStringLiteral("the text does not open a block");
    if (!input.endsWith(QLatin1String("\n$end\n")))
        return QStringLiteral("the text does not end with $end and a line feed");
    if (!oneLineFields)
        return {};
    if (input.contains(QLatin1Char('\r')))
        return QStringLiteral("the text holds a carriage return");
    QStringList lines = input.split(QLatin1Char('\n'));
    lines.removeLast(); // after the last line feed
    int ends = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        if (l == QLatin1String("$end")) {
            ++ends;
            if (i + 1 < lines.size() && !lines.at(i + 1).startsWith(QLatin1Char('$')))
                return "after $end comes " + shown(lines.at(i + 1));
        } else if (!l.startsWith(QLatin1Char('$')) && !l.startsWith(QLatin1String("    "))) {
            return "line " + shown(l) + " is neither a $ line nor indented";
        }
    }
    if (ends != blocks)
        return QStringLiteral("%1 blocks expected, %2 found").arg(blocks).arg(ends);
    return {};
}

} // namespace

class TestBuilderInvariants : public QObject
{
    Q_OBJECT
  private slots:
    void splitterAgreesWithShell_data();
    void splitterAgreesWithShell();
    void randomSettings();
    void shellReadsFuzzedCommandsAsTheSplitterDoes();
};

void TestBuilderInvariants::splitterAgreesWithShell_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("blanks and tabs separate") << "a  b\tc ";
    QTest::newRow("single quotes keep blanks") << "'my file.xyz' x";
    QTest::newRow("quoted parts join into one word") << "a'b c'\"d e\"f";
    QTest::newRow("a single quote written as '\\''") << "'it'\\''s' y";
    QTest::newRow("empty words") << "'' x \"\"";
    QTest::newRow("backslashes outside quotes") << "a\\ b c\\\\d \\'e";
    QTest::newRow("backslashes inside double quotes") << "\"a\\\"b\\\\c\\$d\\`e\\xf\"";
    QTest::newRow("newline inside quotes") << "'line1\nline2' \"3\n4\" z";
    QTest::newRow("backslash-newline joins") << "ab\\\ncd";
    QTest::newRow("dollar and backquote in single quotes") << "'$HOME `id` $(id) *'";
    QTest::newRow("non-ASCII and beyond the BMP") << "'CH₂Cl₂' 😀 '𝔸 b' é\u00a0x";
    QTest::newRow("redirection in the middle") << "a > 'out file.txt' b c";
    QTest::newRow("redirection without a blank") << "a >'o.txt' b";
    QTest::newRow("redirection to a quoted name with a quote") << "x >'it'\\''s.out' --parallel 4";
    SettingsSnapshot nasty;
    nasty.selectedStructure = QStringLiteral("it's a \"molecule\"\n$(id) `x` \\.xyz");
    nasty.useSolvent = true;
    nasty.solvent = QStringLiteral("woctanol");
    nasty.jobName = QStringLiteral("job 'one'\t$x");
    nasty.cpus = QStringLiteral("2");
    QTest::newRow("a command the builder made") << buildFinalCommand(nasty, true);
}

// The splitter is only as good as its agreement with the real shell.
void TestBuilderInvariants::splitterAgreesWithShell()
{
    QFETCH(QString, line);
    const ShellLine parsed = splitShellLine(line);
    QVERIFY(parsed.closed);
    QVERIFY2(!parsed.expands, "samples must not need expansion");
    QVERIFY(parsed.operators().size() <= 1);
    const ShellView shell = askShell(line);
    QVERIFY2(shell.ran, qPrintable("/bin/sh failed on: " + line + "\n" + shell.errors));
    QCOMPARE(shell.words, parsed.arguments());
    QCOMPARE(shell.createdFiles, parsed.operands());
}

void TestBuilderInvariants::randomSettings()
{
    const quint32 seed = fuzzSeed();
    SettingsFuzzer fuzzer(seed);
    for (int round = 0; round < 2000; ++round) {
        const QString where =
            QStringLiteral("seed %1 (TOVALIN_FUZZ_SEED=%1), round %2: ").arg(seed).arg(round);
        for (const bool tame : {false, true}) {
            const SettingsSnapshot s = fuzzer.snapshot(tame);
            const QString input = composeControlInput(s);
            const QString command = buildFinalCommand(s, !input.trimmed().isEmpty());

            if (methodWords(s).isEmpty())
                QVERIFY2(command.startsWith(QLatin1Char(' ')), qPrintable(where + shown(command)));
            else
                QVERIFY2(command.startsWith(QLatin1String(" --g")),
                         qPrintable(where + shown(command)));
            QVERIFY2(input.trimmed().isEmpty() ==
                         !command.contains(QLatin1String(" --input input.inp ")),
                     qPrintable(where + shown(command)));

            const QString inputFault = controlInputFault(s, input, tame);
            QVERIFY2(inputFault.isEmpty(),
                     qPrintable(where + inputFault + "\ncontrol input:\n" + shown(input)));
            if (tame) {
                const QString fault = commandFault(s, command);
                QVERIFY2(fault.isEmpty(),
                         qPrintable(where + fault + "\ncommand: " + shown(command)));
            }
        }
    }
}

// The end-to-end proof of the splitter on the builder's own output: the shell runs
// printf with the command, so the report file it creates must carry the job's name
// and hold the words the splitter found.
void TestBuilderInvariants::shellReadsFuzzedCommandsAsTheSplitterDoes()
{
    const quint32 seed = fuzzSeed();
    SettingsFuzzer fuzzer(seed);
    for (int round = 0; round < 15; ++round) {
        SettingsSnapshot s = fuzzer.snapshot(true);
        // A name the file system takes: no slash, well under 255 bytes.
        s.jobName = cutAt(s.jobName, 40);
        s.jobName.remove(QLatin1Char('/'));
        s.selectedStructure = cutAt(s.selectedStructure, 2000);
        const QString command = buildFinalCommand(s, false);
        const QString where = QStringLiteral("seed %1 (TOVALIN_FUZZ_SEED=%1), round %2: %3")
                                  .arg(seed)
                                  .arg(round)
                                  .arg(shown(command));
        const ShellLine parsed = splitShellLine(command);
        QVERIFY2(parsed.closed && !parsed.expands, qPrintable(where));
        const ShellView shell = askShell(command);
        QVERIFY2(shell.ran, qPrintable(where + "\n/bin/sh: " + shell.errors));
        QVERIFY2(shell.createdFiles == QStringList{s.jobName + QStringLiteral(".out")},
                 qPrintable(where));
        QVERIFY2(shell.createdFiles == parsed.operands(), qPrintable(where));
        QVERIFY2(shell.words == parsed.arguments(), qPrintable(where));
    }
}

QTEST_APPLESS_MAIN(TestBuilderInvariants)
#include "tst_builder_invariants.moc"
