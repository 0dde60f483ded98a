// The program's own command line, as a table: the files in order, the requests
// answered without a window, "--", and options that are none of the program's.

#include "common/command_line.h"

#include <QtTest>

// Lets Request travel through QTest's table, which keeps each cell as a QVariant: addColumn and
// QFETCH need the type known here, at global scope, before their first use.
Q_DECLARE_METATYPE(CommandLine::Request)

class TestCommandLine : public QObject
{
    Q_OBJECT
  private slots:
    void parses_data();
    void parses();
    void helpNamesEveryOption();
    void versionIsTheProgramsVersion();
};

void TestCommandLine::parses_data()
{
    using Request = CommandLine::Request;
    // Each row below must stream its four cells in this order: what goes in, then the request,
    // files and unknown options expected out.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Request>("request");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("unknown");

    QTest::newRow("nothing opens the window")
        << QStringList{} << Request::OpenWindow << QStringList{} << QStringList{};
    QTest::newRow("files in the order given, as given")
        << QStringList{"b.xyz", "/m/a.xyz", "dir/coord", "b.xyz"} << Request::OpenWindow
        << QStringList{"b.xyz", "/m/a.xyz", "dir/coord", "b.xyz"} << QStringList{};
    QTest::newRow("--help") << QStringList{"--help"} << Request::Help << QStringList{}
                            << QStringList{};
    QTest::newRow("-h") << QStringList{"-h"} << Request::Help << QStringList{} << QStringList{};
    QTest::newRow("--version") << QStringList{"--version"} << Request::Version << QStringList{}
                               << QStringList{};
    // The parser knows no option values: "-style" goes to the unknown options, while "fusion",
    // having no dash, counts as a file. Neither stops the scan, so the "--help" at the end is
    // still seen.
    QTest::newRow("help after files and Qt's options still helps")
        << QStringList{"a.xyz", "-style", "fusion", "--help"} << Request::Help
        << QStringList{"a.xyz", "fusion"} << QStringList{"-style"};
    QTest::newRow("the first request decides")
        << QStringList{"--version", "--help"} << Request::Version << QStringList{} << QStringList{};
    // Just the first "--" is dropped as the separator. The later "--" comes back as a file name,
    // and "--help" after it no longer asks for help.
    QTest::newRow("after -- every argument is a file")
        << QStringList{"a.xyz", "--", "--help", "-b.xyz", "--"} << Request::OpenWindow
        << QStringList{"a.xyz", "--help", "-b.xyz", "--"} << QStringList{};
    QTest::newRow("a lone dash is a file name")
        << QStringList{"-"} << Request::OpenWindow << QStringList{"-"} << QStringList{};
    // An unknown option is kept whole: "--open=b.xyz" is not split at the equals sign, and b.xyz
    // does not become a file.
    QTest::newRow("unknown options are kept apart, files go on")
        << QStringList{"-x", "a.xyz", "--open=b.xyz", "c.xyz"} << Request::OpenWindow
        << QStringList{"a.xyz", "c.xyz"} << QStringList{"-x", "--open=b.xyz"};
    QTest::newRow("blanks and non-ASCII in a name")
        << QStringList{"my mols/CH₂Cl₂ run.xyz"} << Request::OpenWindow
        << QStringList{"my mols/CH₂Cl₂ run.xyz"} << QStringList{};
}

void TestCommandLine::parses()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Request, request);
    QFETCH(QStringList, files);
    QFETCH(QStringList, unknown);

    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.request, request);
    QCOMPARE(line.files, files);
    QCOMPARE(line.unknownOptions, unknown);
}

void TestCommandLine::helpNamesEveryOption()
{
    const QString help = commandLineHelp();
    QVERIFY(help.startsWith(QLatin1String("Usage: tovalin [options] [file ...]\n")));
    // The two blanks after "--" matter: a bare "--" would already be found inside "--help", so the
    // separator's own entry would go untested. QVERIFY2 gets the option as its message, to name
    // the one that is absent.
    for (const char *option : {"-h, --help", "--version", "--  ", "-style", "-platform"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(help.endsWith(QLatin1Char('\n')));
}

void TestCommandLine::versionIsTheProgramsVersion()
{
    // The number is written out here, so this line has to change together with the program's
    // version.
    QCOMPARE(versionText(), QStringLiteral("tovalin 1.02\n"));
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
