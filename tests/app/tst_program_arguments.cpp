// The command line: files named at start are listed in order, relative ones from the
// working directory, refused ones get one line each; --help and --version answer
// without a display; Qt's own options are honoured and never taken for files.

#include "app/program_arguments.h"
#include "common/command_line.h"
#include "support/permission_bits.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestProgramArguments : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void filesAreListedInOrderAndRefusedOnesSaid();
    void fileThatCannotBeRead();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void qtOptionsAreHonouredAndNoFiles();
};

namespace {

// The built program, run with no display at all: no DISPLAY, no WAYLAND_DISPLAY and
// no QT_QPA_PLATFORM; its job history in a data folder of the test's own, never the
// user's.
void startWithoutDisplay(QProcess &program, const QStringList &arguments)
{
    static const QTemporaryDir dataHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("TOVALIN_PROGRAM"), arguments);
}

} // namespace

void TestProgramArguments::init()
{
    openWindow();
}

void TestProgramArguments::cleanup()
{
    closeWindow();
}

void TestProgramArguments::filesAreListedInOrderAndRefusedOnesSaid()
{
    const QString cwd = workingDir->path();
    makeFile("b.xyz");
    makeFile("mols/coord");
    makeFile("-dash.xyz");
    makeFile("water.pdb");
    const QString elsewhere = makeFile("other/A.XYZ");

    listCommandLineStructures(f->ui, {"tovalin", "b.xyz", "mols/coord", "gone.xyz", "-x", elsewhere,
                                      "./mols/../b.xyz", "mols", "water.pdb", "--", "-dash.xyz"});
    QCOMPARE(rows(f->ui.listWidget), (QStringList{cwd + "/b.xyz", cwd + "/mols/coord", elsewhere,
                                                  cwd + "/b.xyz", cwd + "/-dash.xyz"}));
    const QString line = QStringLiteral("Error: could not open structure %1: %2");
    QCOMPARE(
        lines(output->text()),
        (QStringList{"Error: unknown option -x (tovalin --help lists the options)",
                     line.arg(cwd + "/gone.xyz", "No such file or directory"),
                     line.arg(cwd + "/mols", "it is a folder"),
                     line.arg(cwd + "/water.pdb",
                              "only XYZ files (*.xyz) and files named coord are structures")}));
    // Listing fills no field: that waits for a click, as after the load dialog.
    QCOMPARE(f->ui.lineEdit_18->text(), QString());
}

void TestProgramArguments::fileThatCannotBeRead()
{
    const QString locked = makeFile("locked.xyz");
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const QString readable = makeFile("a.xyz");
    {
        const PermissionBitsApply asAnOrdinaryUser;
        QVERIFY(asAnOrdinaryUser.isValid());
        listCommandLineStructures(f->ui, {"tovalin", "locked.xyz", "a.xyz"});
    }
    QCOMPARE(rows(f->ui.listWidget), QStringList{readable});
    QCOMPARE(lines(output->text()),
             QStringList{"Error: could not open structure " + locked + ": Permission denied"});
}

void TestProgramArguments::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("answer");
    QTest::newRow("--help") << QStringList{"--help"} << commandLineHelp();
    QTest::newRow("-h after a file and a Qt option")
        << QStringList{"a.xyz", "-style", "fusion", "-h"} << commandLineHelp();
    QTest::newRow("--version") << QStringList{"--version"} << versionText();
}

void TestProgramArguments::helpAndVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, answer);
    QProcess program;
    startWithoutDisplay(program, arguments);
    QVERIFY2(program.waitForFinished(10000), qPrintable(program.errorString()));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), answer);
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

void TestProgramArguments::qtOptionsAreHonouredAndNoFiles()
{
    makeFile("a.xyz");
    QProcess program;
    program.setWorkingDirectory(workingDir->path());
    // Without -platform there would be no display to open the window on.
    startWithoutDisplay(program, {"-platform", "offscreen", "a.xyz", "-style", "fusion", "gone.xyz",
                                  "-qwindowtitle", "Run 2"});
    QVERIFY(program.waitForStarted(10000));
    QByteArray printed;
    QTRY_VERIFY_WITH_TIMEOUT((printed += program.readAllStandardOutput()).contains('\n'), 20000);
    // The window is up and stays: only a signal ends the program.
    QVERIFY(!program.waitForFinished(500));
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    printed += program.readAllStandardOutput();
    QCOMPARE(printed, "Error: could not open structure " + QFile::encodeName(workingDir->path()) +
                          "/gone.xyz: No such file or directory\n");
}

QTEST_MAIN(TestProgramArguments)
#include "tst_program_arguments.moc"
