/*
 * Checks how a job's paths and its shell command are built from the structure's file name, the job
 * name, the program folder and the typed command. Two table-driven tests compare the resulting
 * strings alone. A third hands such a command to a real shell, with a small script in the
 * program's place, and reads the report it leaves. All of them run with a temporary folder as the
 * current directory, entered before the first test and left after the last.
 */
#include "command/launch_command.h"
#include "common/shell_word.h"
#include "jobs/job_paths.h"
#include "jobs/shell_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>

class TestJobPaths : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void folderAndReport_data();
    void folderAndReport();
    void launchCommand_data();
    void launchCommand();
    void shellRunsTheProgramInTheFolder_data();
    void shellRunsTheProgramInTheFolder();

  private:
    // Removed when the test object goes, which is after cleanupTestCase has left it.
    QTemporaryDir workingDir;
    QString previousDir;
};

void TestJobPaths::initTestCase()
{
    QVERIFY(workingDir.isValid());
    previousDir = QDir::currentPath();
    // The current directory belongs to the whole process, so relative paths in all the tests start
    // from here.
    QVERIFY(QDir::setCurrent(workingDir.path()));
}

void TestJobPaths::cleanupTestCase()
{
    QDir::setCurrent(previousDir);
}

void TestJobPaths::folderAndReport_data()
{
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("report");

    QTest::newRow("structure in a folder") << "/data/mol/water.xyz"
                                           << "job_1"
                                           << "/data/mol/job_1"
                                           << "/data/mol/job_1/job_1.out";
    // The root already ends in a slash, so the job name follows it directly: "/job_1", not
    // "//job_1".
    QTest::newRow("structure at the root") << "/water.xyz"
                                           << "job_1"
                                           << "/job_1"
                                           << "/job_1/job_1.out";
    QTest::newRow("bare file name stays relative") << "water.xyz"
                                                   << "job_1"
                                                   << "job_1"
                                                   << "job_1/job_1.out";
    QTest::newRow("relative folder") << "mol/water.xyz"
                                     << "job_1"
                                     << "mol/job_1"
                                     << "mol/job_1/job_1.out";
    QTest::newRow("blanks in folder and job name") << "/data/my mol/water.xyz"
                                                   << "opt run"
                                                   << "/data/my mol/opt run"
                                                   << "/data/my mol/opt run/opt run.out";
    // The report is where the command's "> batch/job_1.out" writes when run in the folder.
    QTest::newRow("job name with a slash nests the folder")
        << "/data/mol/water.xyz"
        << "batch/job_1"
        << "/data/mol/batch/job_1"
        << "/data/mol/batch/job_1/batch/job_1.out";
    // Only the folder part of the structure's path counts; its file name leaves no trace in either
    // result.
    QTest::newRow("structure name with a dot-less extension") << "/data/mol/coord"
                                                              << "job_1"
                                                              << "/data/mol/job_1"
                                                              << "/data/mol/job_1/job_1.out";
    // Folder, slash and empty name give "/data/mol/". The report adds ".out" to that without a
    // second slash.
    QTest::newRow("empty job name gives the structure's folder with its slash")
        << "/data/mol/water.xyz"
        << ""
        << "/data/mol/"
        << "/data/mol/.out";
    QTest::newRow("empty job name at the root") << "/water.xyz"
                                                << ""
                                                << "/"
                                                << "/.out";
    QTest::newRow("empty job name, bare file name") << "water.xyz"
                                                    << ""
                                                    << ""
                                                    << ".out";
}

void TestJobPaths::folderAndReport()
{
    QFETCH(QString, structure);
    QFETCH(QString, job);
    QFETCH(QString, folder);
    QFETCH(QString, report);

    QCOMPARE(jobFolderFor(structure, job), folder);
    QCOMPARE(outputFileFor(structure, job), report);
}

void TestJobPaths::launchCommand_data()
{
    QTest::addColumn<QString>("xtbFolder");
    QTest::addColumn<QString>("finalCommand");
    QTest::addColumn<QString>("command");

    // Begins with a blank, as a typed command may; the expected commands still have exactly one
    // blank after the program.
    const QString run = QStringLiteral(" --gfn 2 water.xyz > job_1.out");
    QTest::newRow("folder without a slash")
        << "/opt/xtb/bin" << run << "/opt/xtb/bin/xtb --gfn 2 water.xyz > job_1.out";
    QTest::newRow("folder with a slash gives the same program")
        << "/opt/xtb/bin/" << run << "/opt/xtb/bin/xtb --gfn 2 water.xyz > job_1.out";
    QTest::newRow("root folder") << "/" << run << "/xtb --gfn 2 water.xyz > job_1.out";
    QTest::newRow("blank in the folder quotes the program")
        << "/opt/my xtb/bin" << run << "'/opt/my xtb/bin/xtb' --gfn 2 water.xyz > job_1.out";
    // Inside single quotes a quote cannot be escaped, so the quoting is closed, an escaped quote
    // is put in and the quoting is opened again: o'neil becomes 'o'\''neil'. The doubled backslash
    // is C++ spelling for one.
    QTest::newRow("quote in the folder")
        << "/home/o'neil/xtb" << run << "'/home/o'\\''neil/xtb/xtb' --gfn 2 water.xyz > job_1.out";
    QTest::newRow("dollar in the folder is not expanded")
        << "/opt/$HOME/bin" << run << "'/opt/$HOME/bin/xtb' --gfn 2 water.xyz > job_1.out";
    QTest::newRow("blanks around the command are trimmed")
        << "/opt/xtb/bin"
        << "  \t --gfn 2 water.xyz > job_1.out \t\n "
        << "/opt/xtb/bin/xtb --gfn 2 water.xyz > job_1.out";
    QTest::newRow("blanks inside the command are kept")
        << "/opt/xtb/bin"
        << " --gfn 2 water.xyz --opt --cycles  > job_1.out"
        << "/opt/xtb/bin/xtb --gfn 2 water.xyz --opt --cycles  > job_1.out";
    // The blank after the program is put in even when nothing is left of the command after
    // trimming.
    QTest::newRow("empty command leaves the program and one blank") << "/opt/xtb/bin"
                                                                    << ""
                                                                    << "/opt/xtb/bin/xtb ";
    QTest::newRow("blank-only command leaves the program and one blank") << "/opt/xtb/bin"
                                                                         << "   "
                                                                         << "/opt/xtb/bin/xtb ";
}

void TestJobPaths::launchCommand()
{
    QFETCH(QString, xtbFolder);
    QFETCH(QString, finalCommand);
    QFETCH(QString, command);

    // The leading :: is needed because this test slot has the same name and would hide the
    // function under test.
    QCOMPARE(::launchCommand(xtbFolder, finalCommand), command);
}

// The command goes through /bin/sh: the program word must name the stand-in xtb in the
// folder, whatever characters the folder holds, and the redirection must create the
// report in the job folder.
void TestJobPaths::shellRunsTheProgramInTheFolder_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("trailingSlash");

    QTest::newRow("plain folder") << "xtb-6.7" << false;
    QTest::newRow("plain folder given with a slash") << "xtb-6.7" << true;
    QTest::newRow("blank in the folder") << "my xtb" << false;
    // The shell must take $HOME as plain letters of the folder's name; if it were expanded, the
    // script would not be found.
    QTest::newRow("quote and dollar in the folder") << "o'neil $HOME" << true;
    QTest::newRow("parentheses and semicolon in the folder") << "xtb (new); rm" << false;
}

void TestJobPaths::shellRunsTheProgramInTheFolder()
{
    QFETCH(QString, folderName);
    QFETCH(bool, trailingSlash);

    // A full path template keeps the folder inside the working directory, and the random ending
    // gives each row a fresh one, so no report from an earlier row can be mistaken for this one's.
    QTemporaryDir root(QDir::current().filePath(QStringLiteral("run-XXXXXX")));
    QVERIFY(root.isValid());
    QDir rootDir(root.path());
    QVERIFY(rootDir.mkpath(folderName));
    QVERIFY(rootDir.mkpath(QStringLiteral("job_1")));
    const QString program = rootDir.filePath(folderName + QStringLiteral("/xtb"));
    {
        // The block closes the file before it is run: that flushes the text, and Linux refuses to
        // execute a file that is still open for writing.
        QFile xtb(program);
        QVERIFY(xtb.open(QIODevice::WriteOnly));
        // The shell's printf repeats its format for each argument, so the brackets show where one
        // argument ends and the next begins.
        xtb.write("#!/bin/sh\nprintf 'stand-in xtb:'\nprintf ' [%s]' \"$@\"\necho\n");
    }
    // A newly written file has no execute right, and without it the shell could not start the
    // script.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QString xtbFolder = rootDir.filePath(folderName);
    if (trailingSlash)
        xtbFolder += QLatin1Char('/');
    const QString jobFolder = rootDir.filePath(QStringLiteral("job_1"));
    // The redirection names a bare file, so where the report lands depends on the shell being
    // started in jobFolder.
    auto started = startShell(
        ::launchCommand(xtbFolder, QStringLiteral("  --gfn 2 'my water.xyz' > job_1.out ")),
        jobFolder);
    const QString *error = std::get_if<QString>(&started);
    // Must come before std::get below, which throws when the result holds the error text instead
    // of a process.
    QVERIFY2(!error, error ? qPrintable(*error) : "");
    const pid_t pid = std::get<ProcessHandle>(started).pid();
    int status = 0;
    // Blocks until the shell has ended and collects it, so the report is complete when it is read
    // below.
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only if the shell ended by itself and not by a signal, hence
    // this check first.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    QFile report(QDir(jobFolder).filePath(QStringLiteral("job_1.out")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    // The blank in 'my water.xyz' stays within one argument, the quotes are gone, and the
    // redirection is not passed on: the shell has used it up itself.
    QCOMPARE(report.readAll(), QByteArray("stand-in xtb: [--gfn] [2] [my water.xyz]\n"));
}

// No application object or event loop is created, so the shell test has to wait for its child
// itself.
QTEST_APPLESS_MAIN(TestJobPaths)
#include "tst_job_paths.moc"
