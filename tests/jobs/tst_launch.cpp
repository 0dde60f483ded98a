// "RUN JOB": the job folder beside the structure, the copies made there, the printed
// command line, and the stand-in xtb that the shell starts in that folder.

#include "history/job_record_json.h"
#include "support/file_access.h"
#include "support/job_finished_lines.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/planted_link.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QSettings>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests compare this whole string with the recorded entries of f->dialogs.questions, so the title
// before the bar, the wording and the line break must all match what the window asks.
const QString question =
    QStringLiteral("Warning|The folder for this job already exists and running the job again might "
                   "overwrite existing results.\nDo you want to continue?");

// Records what it was given and where, says something on standard output, and keeps
// running while the file "hold" lies beside it.
const QByteArray recorder = "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
                            "pwd -P > cwd.txt\n"
                            "echo stand-in output\n"
                            "while [ -e \"$(dirname \"$0\")/hold\" ]; do sleep 0.05; done\n";

} // namespace

class TestLaunch : public WindowTest
{
    Q_OBJECT
  private slots:
    // Qt Test runs init() and cleanup() around each test function and around each row of a
    // data-driven one, so no row sees the files or processes of the row before.
    void init();
    void cleanup();

    void launchRunsTheShellInTheJobFolder();
    // A slot whose name ends in _data only fills the table; Qt Test then calls the slot of the
    // same name once per row, and QFETCH reads the columns by name and type.
    void inputFileHoldsTheEditorText_data();
    void inputFileHoldsTheEditorText();
    void standInGetsTheArgumentsOfTheFinalCommand_data();
    void standInGetsTheArgumentsOfTheFinalCommand();
    void structureNamesReachXtbAsOneWord_data();
    void structureNamesReachXtbAsOneWord();
    void gfn0ParameterFile_data();
    void gfn0ParameterFile();
    void existingJobFolderAnswerNoChangesNothing_data();
    void existingJobFolderAnswerNoChangesNothing();
    void existingJobFolderAnswerYesOverwritesAndListsAgain();
    void plainFileInThePlaceOfTheJobFolder();
    void noSettingsFileInTheWorkingDirectory();
    void xtbPathNotSet_data();
    void xtbPathNotSet();
    void programPathIsOneShellWord_data();
    void programPathIsOneShellWord();
    void wrongXtbFolderJobComesAndGoes_data();
    void wrongXtbFolderJobComesAndGoes();
    void jobNameWithSlashesMakesNestedFolders_data();
    void jobNameWithSlashesMakesNestedFolders();
    void emptyJobNameNeverCopiesTheStructureOntoItself_data();
    void emptyJobNameNeverCopiesTheStructureOntoItself();
    void structureGoneAfterItWasSelected();
    void noStructureSelected();
    void inputFileThatCannotBeWritten();
    void filesTakeThePlaceOfALink_data();
    void filesTakeThePlaceOfALink();

  private:
    QString cwd() const { return workingDir->path(); }
    // With an empty name this gives the mol folder itself with a trailing slash, which the empty
    // job name test uses.
    QString inMol(const QString &name) const { return cwd() + QStringLiteral("/mol/") + name; }
    void useXtbFolder(const QString &folder);
    // Leaves the editor, the method box and the queued answers alone; a test that needs them sets
    // them itself before run().
    void prepare(const QString &jobName, const QString &finalCommand,
                 const QString &structurePath = QString());
    void run() { QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton); }
    void hold() { QVERIFY(writeFile(xtbFolder + QStringLiteral("/hold"), "")); }
    void release() { QVERIFY(QFile::remove(xtbFolder + QStringLiteral("/hold"))); }
    QString launchLine(const QString &arguments) const
    {
        // The folder goes in without shell quotes, so this matches the printed line only while the
        // working directory's path needs none; programPathIsOneShellWord_data() spells out the
        // quoted forms.
        return xtbFolder + QStringLiteral("/xtb ") + arguments;
    }

    // The water.xyz that init() copies into mol. Job folders are made beside it, which is why most
    // expected paths go through inMol().
    QString structure;
    // Holds the recorder and, during a held job, the "hold" file. Changing settings.ini with
    // useXtbFolder() does not change this member, so launchLine() still names the original folder.
    QString xtbFolder;
};

// Builds the state that the tests start from: a window, mol/water.xyz, a recorder in xtb-bin and a
// settings.ini that points to it.
void TestLaunch::init()
{
    // Has to come first: cwd(), and with it inMol(), reads workingDir, and the relative names
    // below are meant to land in that same folder.
    openWindow();
    QVERIFY(QDir().mkdir(QStringLiteral("mol")));
    structure = inMol(QStringLiteral("water.xyz"));
    QVERIFY(QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/water.xyz"),
                        structure));
    // QFile::copy takes the source's permissions along, so the mode is set to a known value here.
    // Some tests rewrite the structure in place, which needs it writable, and others choose a
    // different mode to see it carried over.
    QVERIFY(::chmod(QFile::encodeName(structure).constData(), 0644) == 0);
    xtbFolder = cwd() + QStringLiteral("/xtb-bin");
    QVERIFY(writeStandIn(xtbFolder, recorder));
    useXtbFolder(xtbFolder);
}

void TestLaunch::cleanup()
{
    QFile::remove(xtbFolder + QStringLiteral("/hold"));
    // Processes go before the window and are reaped last, so that the next row starts without
    // children; several tests require childrenOf(::getpid()) to be empty.
    killDescendants();
    closeWindow();
    reapChildren();
}

// Replaces settings.ini as a whole, so other keys are lost.
void TestLaunch::useXtbFolder(const QString &folder)
{
    // The path is written as raw bytes with no INI escaping, which suits plain paths;
    // programPathIsOneShellWord() writes through QSettings because its folder names hold quotes,
    // blanks and other special characters.
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(folder) + "\n"));
}

// The structure chosen and clicked, the job name and the final command typed.
void TestLaunch::prepare(const QString &jobName, const QString &finalCommand,
                         const QString &structurePath)
{
    // An empty structurePath stands for the water structure from init().
    pickStructure(*f, structurePath.isEmpty() ? structure : structurePath);
    f->ui.lineEdit->setText(jobName);
    f->ui.lineEdit_2->setText(finalCommand);
}

// The full course of one job. It is held while the shell and its folder are inspected, then
// released so that the end of the job and the files it leaves can be checked.
void TestLaunch::launchRunsTheShellInTheJobFolder()
{
    // Differs from the 0644 set in init(), so the mode check below passes only if the copy takes
    // over the structure's mode.
    QVERIFY(::chmod(QFile::encodeName(structure).constData(), 0754) == 0);
    // The blanks in front and the blank and tab at the end must be gone from the printed line,
    // while the text between them stays as typed.
    prepare(QStringLiteral("job_1"),
            QStringLiteral("  --gfn 2 water.xyz --input input.inp > job_1.out \t"));
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    0\n$end\n"));
    // Without the hold the shell could have ended before its parent, command line and working
    // directory are read from the process table.
    hold();
    run();

    const QString jobFolder = inMol(QStringLiteral("job_1"));
    // Expected twice: as the printed line, and as the single argument after -c in the shell's own
    // command line.
    const QString line =
        launchLine(QStringLiteral("--gfn 2 water.xyz --input input.inp > job_1.out"));
    // Just the launch line so far: the job is held, so neither of its finishing lines can have
    // been printed yet.
    QCOMPARE(lines(output->text()), QStringList{line});
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    // The job folder is the working directory of the shell alone; the program must stay where it
    // was, since settings.ini is looked up there.
    QCOMPARE(QDir::currentPath(), cwd());
    QCOMPARE(readFile(jobFolder + QStringLiteral("/water.xyz")), readFile(structure));
    QCOMPARE(modeBits(jobFolder + QStringLiteral("/water.xyz")), mode_t(0754));
    QCOMPARE(readFile(jobFolder + QStringLiteral("/input.inp")),
             QByteArray("$chrg\n    0\n$end\n"));

    // process_ids holds the shell, our own child, running the printed line there.
    const pid_t shell = f->ui.process_ids.value(QStringLiteral("job_1"));
    // value() gives 0 for a name that is not in the map, so this also shows that the entry exists.
    QVERIFY(shell > 0);
    QCOMPARE(f->ui.process_ids.size(), 1);
    const auto info = processInfo(shell);
    QVERIFY(info);
    QCOMPARE(info->parent, ::getpid());
    // The kernel fills in the command line a moment after the start has returned.
    QTRY_COMPARE_WITH_TIMEOUT(commandLineOf(shell),
                              QByteArray("/bin/sh\0-c\0", 11) + line.toUtf8() + '\0', 5000);
    QCOMPARE(workingDirectoryOf(shell), jobFolder);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(jobFolder + QStringLiteral("/cwd.txt")), 10000);
    QCOMPARE(childrenOf(shell).size(), 1);

    release();
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    // The three lines have a fixed order for a single job: the launch, the watcher's line, then
    // the window's line on receiving the signal.
    QCOMPARE(lines(output->text()), (QStringList{line, emitted(QStringLiteral("job_1")),
                                                 received(QStringLiteral("job_1"))}));
    // The redirection and its file name are missing here because the shell acts on them itself and
    // does not pass them to the program.
    QCOMPARE(readFile(jobFolder + QStringLiteral("/args.txt")),
             QByteArray("--gfn\n2\nwater.xyz\n--input\ninput.inp\n"));
    // pwd -P resolves symbolic links, so this comparison needs a working directory whose path
    // contains none.
    QCOMPARE(readFile(jobFolder + QStringLiteral("/cwd.txt")), QFile::encodeName(jobFolder) + '\n');
    // The recorder only echoes to its standard output; the text is in job_1.out because the shell
    // opened that file in the job folder.
    QCOMPARE(readFile(jobFolder + QStringLiteral("/job_1.out")), QByteArray("stand-in output\n"));
    // The job's record in its folder is written by the history's thread.
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(jobFolder),
                              (QStringList{"args.txt", "cwd.txt", "input.inp", "job_1.out",
                                           "tovalin-job.json", "water.xyz"}),
                              5000);
    // The entry stays after the job has left the list.
    QCOMPARE(f->ui.process_ids.value(QStringLiteral("job_1")), shell);
    // A job folder that did not exist before must not raise the question about overwriting.
    QVERIFY(f->dialogs.questions.isEmpty());
}

void TestLaunch::inputFileHoldsTheEditorText_data()
{
    // The rows are texts that trimming or line-end repair would alter. The final command is
    // trimmed, but the editor's text must reach input.inp as it is.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty editor") << "";
    QTest::newRow("blank lines and blanks around") << "\n\n  $chrg\n    -1\n$end   \n\t\n\n";
    QTest::newRow("blanks only") << "   \n \t ";
    QTest::newRow("no last line feed") << "$write\n    esp=true\n$end";
}

void TestLaunch::inputFileHoldsTheEditorText()
{
    QFETCH(QString, text);
    prepare(QStringLiteral("job_1"), QStringLiteral("> job_1.out"));
    f->ui.textEdit_5->setPlainText(text);
    // Makes sure that the editor itself hands the text back unchanged, so that a difference found
    // in the file below comes from the writing.
    QCOMPARE(f->ui.textEdit_5->toPlainText(), text);
    run();
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    const QString inputFile = inMol(QStringLiteral("job_1/input.inp"));
    // An empty editor must still make a file, which a comparison of contents alone might not show.
    QVERIFY(QFileInfo(inputFile).isFile());
    QCOMPARE(readFile(inputFile), text.toUtf8());
}

void TestLaunch::standInGetsTheArgumentsOfTheFinalCommand_data()
{
    QTest::addColumn<QString>("finalCommand");
    QTest::addColumn<QString>("printedArguments");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("toOurOutput");

    QTest::newRow("blanks around")
        << "   --gfn 2 water.xyz --opt tight --cycles 500 > run.out   "
        << "--gfn 2 water.xyz --opt tight --cycles 500 > run.out"
        << QStringList{"--gfn", "2", "water.xyz", "--opt", "tight", "--cycles", "500"} << false;
    // Quotes and inner blanks stay in the printed line and are taken off by the shell: 'my
    // water.xyz' arrives as one word, "x  y" keeps both blanks, and '' arrives as an empty
    // argument. The 2>&1 is not an argument.
    QTest::newRow("quoted words and an empty one")
        << "--gfn 2 'my water.xyz' \"x  y\" '' > run.out 2>&1"
        << "--gfn 2 'my water.xyz' \"x  y\" '' > run.out 2>&1"
        << QStringList{"--gfn", "2", "my water.xyz", "x  y", ""} << false;
    // Words after the redirection are still arguments: --parallel and 4 follow water.xyz as if ">
    // run.out" were not there.
    QTest::newRow("redirection in the middle")
        << "--gfn 1 water.xyz > run.out --parallel 4"
        << "--gfn 1 water.xyz > run.out --parallel 4"
        << QStringList{"--gfn", "1", "water.xyz", "--parallel", "4"} << false;
    // No redirection: xtb writes to the program's own standard output.
    QTest::newRow("empty field") << ""
                                 << "" << QStringList() << true;
    // Trimming leaves nothing, so the expected line is the program followed by the one blank that
    // launchLine() puts after it, the same as for the empty field.
    QTest::newRow("blanks only") << "   "
                                 << "" << QStringList() << true;
}

void TestLaunch::standInGetsTheArgumentsOfTheFinalCommand()
{
    QFETCH(QString, finalCommand);
    QFETCH(QString, printedArguments);
    QFETCH(QStringList, arguments);
    QFETCH(bool, toOurOutput);
    prepare(QStringLiteral("job_1"), finalCommand);
    run();
    WAIT_UNTIL_NO_JOB_IS_LISTED();

    QStringList expected{launchLine(printedArguments)};
    if (toOurOutput)
        expected << QStringLiteral("stand-in output");
    expected << emitted(QStringLiteral("job_1")) << received(QStringLiteral("job_1"));
    QCOMPARE(lines(output->text()), expected);
    // Mirrors the recorder, which prints each argument with a line feed. The empty argument of the
    // quoted row therefore gives an empty last line, and a row without arguments gives an empty
    // args.txt.
    QByteArray recorded;
    for (const QString &argument : arguments)
        recorded += argument.toUtf8() + '\n';
    QCOMPARE(readFile(inMol(QStringLiteral("job_1/args.txt"))), recorded);
    if (!toOurOutput)
        QCOMPARE(readFile(inMol(QStringLiteral("job_1/run.out"))), QByteArray("stand-in output\n"));
}

// The command that "Load settings" makes names the structure; its file name reaches
// xtb as one word, whatever the shell could make of it, and runs nothing.
void TestLaunch::structureNamesReachXtbAsOneWord_data()
{
    // The first four names would create a file called pwned if the shell took any part of them as
    // a command; the others would be split, expanded or altered if they were not quoted.
    QTest::addColumn<QString>("fileName");
    QTest::newRow("command substitution") << "$(touch pwned).xyz";
    QTest::newRow("back quotes") << "`touch pwned`.xyz";
    QTest::newRow("semicolons") << "a;touch pwned;b.xyz";
    // The quote in the name would close a plain pair of single quotes around it, leaving the touch
    // outside; this row needs the quote itself to be escaped.
    QTest::newRow("single quote") << "it's'; touch pwned; '.xyz";
    QTest::newRow("blanks and a variable") << "my $HOME water.xyz";
    QTest::newRow("glob") << "*.xyz";
    QTest::newRow("non-ASCII") << "CH₂Cl₂ run.xyz";
}

void TestLaunch::structureNamesReachXtbAsOneWord()
{
    QFETCH(QString, fileName);
    const QString path = inMol(fileName);
    QVERIFY(QFile::copy(structure, path));
    pickStructure(*f, path);
    // Fills the final command from the selected structure, instead of prepare() typing one. The
    // job name is not typed either; job_1 below is the name the window has by itself.
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    run();
    WAIT_UNTIL_NO_JOB_IS_LISTED();

    const QString jobFolder = inMol(QStringLiteral("job_1"));
    // Exactly three arguments: --gfn, 2 and the name with its blanks, quotes and dollar signs
    // untouched. A name split by the shell would give more lines.
    QCOMPARE(readFile(jobFolder + QStringLiteral("/args.txt")),
             "--gfn\n2\n" + fileName.toUtf8() + '\n');
    QCOMPARE(readFile(jobFolder + '/' + fileName), readFile(structure));
    // The expected line is built from the field as the button filled it, so this checks that the
    // command is printed as shown, whatever form of quoting it uses.
    QCOMPARE(lines(output->text()).first(), launchLine(f->ui.lineEdit_2->text().trimmed()));
    // A touch run by the shell would leave its file in the job folder, while one run by the
    // program itself would leave it in the working directory, so the tree is taken from the top.
    const QStringList everything = treeOf(cwd());
    for (const QString &entry : everything)
        QVERIFY2(!entry.endsWith(QLatin1String("pwned")), qPrintable(entry));
}

void TestLaunch::gfn0ParameterFile_data()
{
    // Three outcomes are separate here: whether the file is copied, whether its absence is
    // reported and whether the job starts. A missing file gives a warning but does not stop the
    // job.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("parameterFileIn"); // "xtb", "working" or ""
    QTest::addColumn<QByteArray>("settings");     // empty: no settings.ini
    QTest::addColumn<bool>("copied");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("started");

    // %XTB% is replaced by the real folder in the test, since the working directory differs from
    // run to run.
    const QByteArray usual = "[General]\nxtb_path=%XTB%\n";
    QTest::newRow("GFN0, file in the xtb folder") << "GFN0-xTB"
                                                  << "xtb" << usual << true << false << true;
    QTest::newRow("GFN0, no file in the xtb folder") << "GFN0-xTB"
                                                     << "" << usual << false << true << true;
    // Once xtb_path is set, a parameter file in the working directory does not count: the warning
    // comes and nothing is copied.
    QTest::newRow("GFN0, file only in the working directory")
        << "GFN0-xTB"
        << "working" << usual << false << true << true;
    // The file is there to be found, so this row shows that the method, and not the file's
    // presence, decides about the copy.
    QTest::newRow("GFN2 leaves the file alone") << "GFN2-xTB"
                                                << "xtb" << usual << false << false << true;
    // Without an xtb folder the file is looked for under its bare name.
    QTest::newRow("GFN0, no settings file, file in the working directory")
        << "GFN0-xTB"
        << "working" << QByteArray() << true << false << false;
    // As in the row above, the file is copied although the job does not start: the copy is made
    // before the launch gives up over the missing xtb path.
    QTest::newRow("GFN0, empty xtb_path, file in the working directory")
        << "GFN0-xTB"
        << "working" << QByteArray("[General]\nxtb_path=\n") << true << false << false;
}

void TestLaunch::gfn0ParameterFile()
{
    QFETCH(QString, method);
    QFETCH(QString, parameterFileIn);
    QFETCH(QByteArray, settings);
    QFETCH(bool, copied);
    QFETCH(bool, warned);
    QFETCH(bool, started);

    // The method is part of the text, and the same bytes are expected in the copy.
    const QByteArray parameters = "GFN0 parameters for " + method.toUtf8() + '\n';
    if (parameterFileIn == QLatin1String("xtb"))
        QVERIFY(writeFile(xtbFolder + QStringLiteral("/param_gfn0-xtb.txt"), parameters));
    else if (parameterFileIn == QLatin1String("working"))
        QVERIFY(writeFile(QStringLiteral("param_gfn0-xtb.txt"), parameters));
    // init() has already written a settings.ini; it has to go for the rows that expect none.
    QFile::remove(QStringLiteral("settings.ini"));
    if (!settings.isEmpty())
        QVERIFY(writeFile(QStringLiteral("settings.ini"),
                          settings.replace("%XTB%", QFile::encodeName(xtbFolder))));

    // The command says --gfn 0 in all rows, the GFN2 one included, so what differs between the
    // methods can only come from the choice in the combo box below.
    prepare(QStringLiteral("job_1"), QStringLiteral("--gfn 0 water.xyz > job_1.out"));
    f->ui.comboBox_2->setCurrentIndex(f->ui.comboBox_2->findText(method));
    // findText() gives -1 for a text that is not listed, and setting that index clears the choice;
    // this check stops the test there instead of letting it run with no method.
    QCOMPARE(f->ui.comboBox_2->currentText(), method);
    run();

    QStringList expected;
    // The warning is expected ahead of the launch line, because the files are put in place before
    // the command is printed.
    if (warned)
        expected << QStringLiteral("Warning: param_gfn0-xtb.txt not found in xtb directory");
    if (started) {
        QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
        WAIT_UNTIL_NO_JOB_IS_LISTED();
        expected << launchLine(QStringLiteral("--gfn 0 water.xyz > job_1.out"))
                 << emitted(QStringLiteral("job_1")) << received(QStringLiteral("job_1"));
        QCOMPARE(readFile(inMol(QStringLiteral("job_1/args.txt"))),
                 QByteArray("--gfn\n0\nwater.xyz\n"));
    } else {
        QCOMPARE(rows(f->ui.listWidget_2), QStringList());
        // A missing settings.ini and one without a usable xtb_path have different messages; the
        // settings column, empty or not, tells which one applies.
        expected << (settings.isEmpty()
                         ? QStringLiteral("Error: settings.ini file not found in ") + cwd()
                         : QStringLiteral("Error: xtb_path is not set in settings.ini"));
    }
    QCOMPARE(lines(output->text()), expected);
    const QString copy = inMol(QStringLiteral("job_1/param_gfn0-xtb.txt"));
    QCOMPARE(QFileInfo::exists(copy), copied);
    if (copied)
        QCOMPARE(readFile(copy), parameters);
}

void TestLaunch::existingJobFolderAnswerNoChangesNothing_data()
{
    // Anything under the job folder's name must raise the question, whatever kind of entry it is.
    QTest::addColumn<QString>("inTheWay"); // what lies under the job folder's name
    QTest::newRow("folder of an earlier run") << "run";
    QTest::newRow("plain file") << "file";
    // QFileInfo::exists() follows links and says false for one that leads nowhere, so asking in
    // this row takes a look at the entry itself.
    QTest::newRow("dangling link") << "link";
    QTest::newRow("empty folder") << "folder";
}

void TestLaunch::existingJobFolderAnswerNoChangesNothing()
{
    QFETCH(QString, inTheWay);
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    prepare(QStringLiteral("job_1"), QStringLiteral("--gfn 2 water.xyz > job_1.out"));
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    1\n$end"));
    // This row needs a real earlier run, with its output and record; the other rows only place
    // something under the name.
    if (inTheWay == QLatin1String("run")) {
        run();
        WAIT_UNTIL_NO_JOB_IS_LISTED();
        QVERIFY(f->dialogs.questions.isEmpty());
        // The history's thread writes the folder's record once the job has ended.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The record must be readable, must have a summary and must have no name with
                // ".tovalin-" beside it. Without this wait the history's thread could still add or
                // replace files after the snapshot below, and the test would take that for a
                // change made by the second click.
                const auto record =
                    readJobRecordFile(jobFolder + QStringLiteral("/tovalin-job.json"));
                return std::holds_alternative<JobRecord>(record) &&
                       !std::get<JobRecord>(record).summary.isEmpty() &&
                       treeOf(jobFolder).filter(QStringLiteral(".tovalin-")).isEmpty();
            }(),
            10000);
    } else if (inTheWay == QLatin1String("file")) {
        QVERIFY(writeFile(jobFolder, "not a folder\n"));
    } else if (inTheWay == QLatin1String("link")) {
        QVERIFY(QFile::link(cwd() + QStringLiteral("/nowhere"), jobFolder));
    } else {
        QVERIFY(QDir().mkdir(jobFolder));
    }
    // Snapshots of the files, the control input, the output and the process ids; after the answer
    // No each must be found unchanged.
    const QStringList treeBefore = treeOf(cwd());
    const QByteArray inputBefore = readFile(jobFolder + QStringLiteral("/input.inp"));
    const QByteArray printedBefore = output->text();
    const auto idsBefore = f->ui.process_ids;

    // The structure and the editor now differ from what any earlier run copied, so a copy made in
    // spite of the answer would show in the checks below.
    QVERIFY(writeFile(structure, "3\nchanged\nO 0 0 0\nH 0 0 1\nH 0 1 0\n"));
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    2\n$end"));
    run(); // no answer queued: the answer is No
    QCOMPARE(f->dialogs.questions, QStringList{question});
    QCOMPARE(treeOf(cwd()), treeBefore);
    QCOMPARE(readFile(jobFolder + QStringLiteral("/input.inp")), inputBefore);
    QVERIFY(readFile(jobFolder + QStringLiteral("/water.xyz")) != readFile(structure));
    QCOMPARE(output->text(), printedBefore);
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QCOMPARE(f->ui.process_ids, idsBefore);
    QVERIFY(childrenOf(::getpid()).isEmpty());
}

// Starts a second job with the same name in the same folder while the first still runs: the files
// are replaced, and the list then has two rows of one name.
void TestLaunch::existingJobFolderAnswerYesOverwritesAndListsAgain()
{
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    // The mode changes from 0640 to 0700 between the runs, so the check of the copy shows that
    // overwriting a file also renews its mode.
    QVERIFY(::chmod(QFile::encodeName(structure).constData(), 0640) == 0);
    prepare(QStringLiteral("job_1"),
            QStringLiteral("--gfn 2 water.xyz --input input.inp > job_1.out"));
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    1\n$end\n$spin\n    1\n$end\n"));
    hold();
    run();
    // Kept now because process_ids has one entry per name, and the second launch replaces it.
    const pid_t first = f->ui.process_ids.value(QStringLiteral("job_1"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(jobFolder + QStringLiteral("/cwd.txt")), 10000);

    const QByteArray changed = "3\nchanged\nO 0 0 0\nH 0 0 1\nH 0 1 0\n";
    QVERIFY(writeFile(structure, changed));
    QVERIFY(::chmod(QFile::encodeName(structure).constData(), 0700) == 0);
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    0\n$end"));
    // Queued before the click, since the question is asked and answered during run().
    f->dialogs.nextAnswers << true;
    run();

    QCOMPARE(f->dialogs.questions, QStringList{question});
    QCOMPARE(rows(f->ui.listWidget_2), (QStringList{"job_1", "job_1"}));
    QCOMPARE(readFile(jobFolder + QStringLiteral("/water.xyz")), changed);
    QCOMPARE(modeBits(jobFolder + QStringLiteral("/water.xyz")), mode_t(0700));
    QCOMPARE(readFile(jobFolder + QStringLiteral("/input.inp")), QByteArray("$chrg\n    0\n$end"));
    const pid_t second = f->ui.process_ids.value(QStringLiteral("job_1"));
    // The entry now names the newer shell; the older one is reachable only through the pid saved
    // above.
    QVERIFY(second != first);
    QCOMPARE(processInfo(second)->parent, ::getpid());
    // Both jobs run, each watched by its own watcher.
    QVERIFY(!hasEnded(first));
    QVERIFY(!hasEnded(second));

    release();
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    const QString line =
        launchLine(QStringLiteral("--gfn 2 water.xyz --input input.inp > job_1.out"));
    const QStringList printed = lines(output->text());
    // Both launch lines come first because the hold keeps either job from ending until release().
    QCOMPARE(printed.mid(0, 2), (QStringList{line, line}));
    QCOMPARE(printed.count(emitted(QStringLiteral("job_1"))), 2);
    QCOMPARE(printed.count(received(QStringLiteral("job_1"))), 2);
    // Three lines for each of the two jobs, and nothing else.
    QCOMPARE(printed.size(), 6);
    // Only the first of each are compared: the two jobs end at about the same time, so their
    // finishing lines may interleave in several ways.
    QVERIFY(printed.indexOf(emitted(QStringLiteral("job_1"))) <
            printed.indexOf(received(QStringLiteral("job_1"))));
}

void TestLaunch::plainFileInThePlaceOfTheJobFolder()
{
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    QVERIFY(writeFile(jobFolder, "not a folder\n"));
    prepare(QStringLiteral("job_1"), QStringLiteral("> job_1.out"));
    // Yes lets the launch go on to making the folder, which the plain file then prevents. The file
    // is not removed to make room.
    f->dialogs.nextAnswers << true;
    run();
    QCOMPARE(f->dialogs.questions, QStringList{question});
    const QStringList printed = lines(output->text());
    QCOMPARE(printed.size(), 1);
    const QString prefix =
        QStringLiteral("Error: could not create the job folder %1: ").arg(jobFolder);
    QVERIFY2(printed.first().startsWith(prefix), qPrintable(printed.first()));
    // The prefix ends before the reason, whose wording is left open; it must not be empty, though.
    QVERIFY(printed.first().size() > prefix.size());
    QCOMPARE(readFile(jobFolder), QByteArray("not a folder\n"));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QVERIFY(f->ui.process_ids.isEmpty());
}

// settings.ini is looked for in the working directory only, not beside the structure.
void TestLaunch::noSettingsFileInTheWorkingDirectory()
{
    // Moved rather than deleted, so that a lookup beside the structure would find it and start the
    // job.
    QVERIFY(QFile::rename(QStringLiteral("settings.ini"), inMol(QStringLiteral("settings.ini"))));
    prepare(QStringLiteral("job_1"), QStringLiteral("--gfn 2 water.xyz > job_1.out"));
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    0\n$end\n"));
    run();
    QCOMPARE(lines(output->text()),
             QStringList{QStringLiteral("Error: settings.ini file not found in ") + cwd()});
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    QCOMPARE(treeOf(jobFolder), (QStringList{"input.inp", "water.xyz"}));
    QCOMPARE(readFile(jobFolder + QStringLiteral("/input.inp")),
             QByteArray("$chrg\n    0\n$end\n"));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QVERIFY(f->ui.process_ids.isEmpty());
    QVERIFY(childrenOf(::getpid()).isEmpty());
    QCOMPARE(QDir::currentPath(), cwd());
}

void TestLaunch::xtbPathNotSet_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("empty value") << QByteArray("[General]\nxtb_path=\n");
    QTest::newRow("no such key") << QByteArray("[General]\ntheme=dark\n");
    QTest::newRow("empty file") << QByteArray();
    // QSettings reads this key as Paths/xtb_path, so a lookup of plain xtb_path, which belongs to
    // [General], finds nothing.
    QTest::newRow("key in another section") << QByteArray("[Paths]\nxtb_path=/usr/bin\n");
}

void TestLaunch::xtbPathNotSet()
{
    QFETCH(QByteArray, settings);
    QVERIFY(writeFile(QStringLiteral("settings.ini"), settings));
    prepare(QStringLiteral("job_1"), QStringLiteral("> job_1.out"));
    run();
    QCOMPARE(lines(output->text()), QStringList{"Error: xtb_path is not set in settings.ini"});
    // As with a missing settings.ini, the copies are already in place when the error is found.
    QCOMPARE(treeOf(inMol(QStringLiteral("job_1"))), (QStringList{"input.inp", "water.xyz"}));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QVERIFY(f->ui.process_ids.isEmpty());
    QVERIFY(childrenOf(::getpid()).isEmpty());
}

void TestLaunch::programPathIsOneShellWord_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("stored");  // the folder as written in settings.ini
    QTest::addColumn<QString>("program"); // as printed; %1 is the working directory
    // A path of plain characters is printed without quotes; the rows with a blank, a quote, a
    // dollar sign or a non-ASCII letter expect single quotes around the whole path.
    QTest::newRow("plain") << "bin"
                           << "bin"
                           << "%1/bin/xtb";
    // A trailing slash in the setting must not show up as a double slash in the program's path.
    QTest::newRow("plain, stored with a slash") << "bin"
                                                << "bin/"
                                                << "%1/bin/xtb";
    QTest::newRow("blank") << "my xtb"
                           << "my xtb"
                           << "'%1/my xtb/xtb'";
    QTest::newRow("blank, stored with a slash") << "my xtb"
                                                << "my xtb/"
                                                << "'%1/my xtb/xtb'";
    // A single quote cannot stand inside single quotes, so the quoting is closed after it, an
    // escaped quote follows and the quoting opens again: it's becomes 'it'\''s'.
    QTest::newRow("single quote") << "it's xtb"
                                  << "it's xtb"
                                  << "'%1/it'\\''s xtb/xtb'";
    // Inside single quotes the shell does not expand $HOME, so the folder that really has this
    // name is the one used.
    QTest::newRow("dollar") << "$HOME"
                            << "$HOME"
                            << "'%1/$HOME/xtb'";
    QTest::newRow("non-ASCII") << "xtb-ħ"
                               << "xtb-ħ"
                               << "'%1/xtb-ħ/xtb'";
}

void TestLaunch::programPathIsOneShellWord()
{
    QFETCH(QString, folderName);
    QFETCH(QString, stored);
    QFETCH(QString, program);
    QVERIFY(writeStandIn(cwd() + '/' + folderName, "echo ran \"$0\" > ran.txt\n"));
    // QSettings applies the escaping that the INI format needs for quotes, blanks and non-ASCII
    // letters, so the value reads back as the same path.
    QSettings settings(QStringLiteral("settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("xtb_path"), cwd() + '/' + stored);
    // Puts the value on disk before the launch reads the file; this object stays alive until the
    // end of the test and would otherwise write later.
    settings.sync();

    prepare(QStringLiteral("job_1"), QStringLiteral("--gfn 2 water.xyz > job_1.out"));
    run();
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    QCOMPARE(lines(output->text()),
             (QStringList{program.arg(cwd()) + QStringLiteral(" --gfn 2 water.xyz > job_1.out"),
                          emitted(QStringLiteral("job_1")), received(QStringLiteral("job_1"))}));
    // The path appears without any quotes and with a single slash, in both the stored forms with
    // and without one at the end.
    QCOMPARE(readFile(inMol(QStringLiteral("job_1/ran.txt"))),
             "ran " + QFile::encodeName(cwd() + '/' + folderName) + "/xtb\n");
}

void TestLaunch::wrongXtbFolderJobComesAndGoes_data()
{
    // "missing" has no branch in the test: the folder is simply not made.
    QTest::addColumn<QString>("setUp");
    QTest::newRow("folder without xtb") << "empty";
    QTest::newRow("folder that does not exist") << "missing";
    QTest::newRow("xtb that is not executable") << "not executable";
}

// The launcher cannot tell: the shell complains on standard error and ends at once.
void TestLaunch::wrongXtbFolderJobComesAndGoes()
{
    QFETCH(QString, setUp);
    const QString folder = cwd() + QStringLiteral("/elsewhere");
    if (setUp == QLatin1String("empty"))
        QVERIFY(QDir().mkdir(folder));
    if (setUp == QLatin1String("not executable"))
        QVERIFY(writeStandIn(folder, "echo should not run\n") &&
                ::chmod(QFile::encodeName(folder + QStringLiteral("/xtb")).constData(), 0644) == 0);
    useXtbFolder(folder);

    // Has to be in place before the run, since the shell inherits standard error at its start.
    StderrCapture errors;
    prepare(QStringLiteral("job_1"), QStringLiteral("--gfn 2 water.xyz > job_1.out"));
    run();
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    // The output is that of an ordinary job; the failure does not appear among these lines.
    QCOMPARE(lines(output->text()),
             (QStringList{folder + QStringLiteral("/xtb --gfn 2 water.xyz > job_1.out"),
                          emitted(QStringLiteral("job_1")), received(QStringLiteral("job_1"))}));
    const QString report = inMol(QStringLiteral("job_1/job_1.out"));
    QVERIFY(QFileInfo(report).isFile());
    // The shell opens the redirection before it tries to run the program, so the report exists and
    // is empty.
    QCOMPARE(QFileInfo(report).size(), qint64(0));
    QVERIFY2(errors.text().contains(QFile::encodeName(folder + QStringLiteral("/xtb"))),
             errors.text().constData());
}

void TestLaunch::jobNameWithSlashesMakesNestedFolders_data()
{
    // The job name is resolved against the structure's folder, so the expected folder lies below
    // mol unless the name leads out of it.
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<QString>("jobFolder"); // below the working directory
    QTest::newRow("one level") << "series/run 1"
                               << "mol/series/run 1";
    QTest::newRow("three levels") << "a/b/c"
                                  << "mol/a/b/c";
    // From mol, one step up leads to the working directory, so the job folder lands beside mol and
    // not in it.
    QTest::newRow("up and beside") << "../beside"
                                   << "beside";
    QTest::newRow("non-ASCII") << "Lösung/β 2"
                               << "mol/Lösung/β 2";
}

void TestLaunch::jobNameWithSlashesMakesNestedFolders()
{
    QFETCH(QString, jobName);
    QFETCH(QString, jobFolder);
    prepare(jobName, QStringLiteral("--gfn 2 water.xyz > run.out"));
    run();
    // The list shows the name as typed, slashes included, and the finishing lines below use the
    // same full name.
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{jobName});
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    const QString folder = QDir::cleanPath(cwd() + '/' + jobFolder);
    QTRY_COMPARE_WITH_TIMEOUT(treeOf(folder),
                              (QStringList{"args.txt", "cwd.txt", "input.inp", "run.out",
                                           "tovalin-job.json", "water.xyz"}),
                              5000);
    QCOMPARE(readFile(folder + QStringLiteral("/cwd.txt")), QFile::encodeName(folder) + '\n');
    QCOMPARE(lines(output->text()),
             (QStringList{launchLine(QStringLiteral("--gfn 2 water.xyz > run.out")),
                          emitted(jobName), received(jobName)}));
}

void TestLaunch::emptyJobNameNeverCopiesTheStructureOntoItself_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// The job folder is then the structure's own folder, which exists.
void TestLaunch::emptyJobNameNeverCopiesTheStructureOntoItself()
{
    QFETCH(bool, answer);
    // An uncommon mode, so that a copy which replaced the structure by itself or reset its
    // permissions would be noticed.
    QVERIFY(::chmod(QFile::encodeName(structure).constData(), 0751) == 0);
    const QByteArray original = readFile(structure);
    prepare(QString(), QStringLiteral("--gfn 2 water.xyz > .out"));
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    0\n$end\n"));
    f->dialogs.nextAnswers << answer;
    run();

    QCOMPARE(f->dialogs.questions, QStringList{question});
    QCOMPARE(readFile(structure), original);
    QCOMPARE(modeBits(structure), mode_t(0751));
    // No input.inp either: the structure is copied first, and when that fails the launch stops
    // before writing anything else.
    QCOMPARE(treeOf(inMol(QString())), QStringList{"water.xyz"});
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QVERIFY(f->ui.process_ids.isEmpty());
    const QStringList printed = lines(output->text());
    // After No nothing is printed; after Yes the launch goes on as far as the copy and reports why
    // it cannot be made.
    if (!answer) {
        QCOMPARE(printed, QStringList());
        return;
    }
    QCOMPARE(printed.size(), 1);
    // Only the two ends of the message are compared, so the spelling of the destination folder for
    // an empty job name stays open.
    QVERIFY2(
        printed.first().startsWith(QStringLiteral("Error: could not copy %1 to ").arg(structure)),
        qPrintable(printed.first()));
    QVERIFY2(printed.first().endsWith(
                 QLatin1String("/water.xyz: source and destination are the same file")),
             qPrintable(printed.first()));
}

void TestLaunch::structureGoneAfterItWasSelected()
{
    prepare(QStringLiteral("job_1"), QStringLiteral("--gfn 2 water.xyz > job_1.out"));
    // Removed after the selection, so the window still holds a path that no longer leads to a
    // file.
    QVERIFY(QFile::remove(structure));
    run();
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    QCOMPARE(lines(output->text()),
             QStringList{QStringLiteral(
                             "Error: could not copy %1 to %2/water.xyz: No such file or directory")
                             .arg(structure, jobFolder)});
    // The folder is made before the copy is tried and is not taken away again when the copy fails;
    // it stays empty because nothing is written after that failure.
    QVERIFY(QFileInfo(jobFolder).isDir());
    QCOMPARE(treeOf(jobFolder), QStringList());
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QVERIFY(f->ui.process_ids.isEmpty());
    QVERIFY(childrenOf(::getpid()).isEmpty());
}

// With no structure clicked the structure path is empty: the job folder is made in
// the working directory and the copy fails.
void TestLaunch::noStructureSelected()
{
    f->ui.lineEdit_2->setText(QStringLiteral("> job_1.out"));
    run();
    const QStringList printed = lines(output->text());
    QCOMPARE(printed.size(), 1);
    QVERIFY2(printed.first().startsWith(QLatin1String("Error: could not copy ")),
             qPrintable(printed.first()));
    QVERIFY2(printed.first().endsWith(QLatin1String(": No such file or directory")),
             qPrintable(printed.first()));
    // No job name was typed here: job_1 is the window's own, and with an empty structure path the
    // folder lands in the working directory and not in mol.
    QVERIFY(QFileInfo(cwd() + QStringLiteral("/job_1")).isDir());
    QCOMPARE(treeOf(cwd() + QStringLiteral("/job_1")), QStringList());
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QVERIFY(f->ui.process_ids.isEmpty());
}

// A folder named input.inp in the job folder cannot be replaced by the file.
void TestLaunch::inputFileThatCannotBeWritten()
{
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    // mkpath() makes the job folder as well, so the question about an existing folder comes up and
    // needs the Yes queued below.
    QVERIFY(QDir().mkpath(jobFolder + QStringLiteral("/input.inp")));
    prepare(QStringLiteral("job_1"), QStringLiteral("> job_1.out"));
    f->dialogs.nextAnswers << true;
    run();
    const QStringList printed = lines(output->text());
    QCOMPARE(printed.size(), 1);
    const QString prefix = QStringLiteral("Error: could not write %1/input.inp: ").arg(jobFolder);
    QVERIFY2(printed.first().startsWith(prefix), qPrintable(printed.first()));
    QVERIFY(printed.first().size() > prefix.size());
    // The structure is copied before the control input is written, so its copy is already there
    // when the launch stops.
    QCOMPARE(readFile(jobFolder + QStringLiteral("/water.xyz")), readFile(structure));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QVERIFY(f->ui.process_ids.isEmpty());
}

void TestLaunch::filesTakeThePlaceOfALink_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("method");
    QTest::newRow("the structure's copy") << "water.xyz"
                                          << "GFN2-xTB";
    QTest::newRow("the control input") << "input.inp"
                                       << "GFN2-xTB";
    // This file is copied for the GFN0 method only, so the row has to select it; the others use
    // GFN2.
    QTest::newRow("the GFN0 parameter file") << "param_gfn0-xtb.txt"
                                             << "GFN0-xTB";
    QTest::newRow("the job's record") << "tovalin-job.json"
                                      << "GFN2-xTB";
    QTest::newRow("the report, which the shell writes") << "job_1.out"
                                                        << "GFN2-xTB";
    // The recorder does not write this file, so here the link must simply be gone at the end, with
    // nothing in its place.
    QTest::newRow("a file xtb writes") << "charges"
                                       << "GFN2-xTB";
}

// A job folder used again, where a file that RUN JOB writes is a symbolic link to a
// file of the chemist's elsewhere: the job's own file takes the link's place, and the
// file the link led to stays as it was.
void TestLaunch::filesTakeThePlaceOfALink()
{
    QFETCH(QString, name);
    QFETCH(QString, method);
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    const QString written = jobFolder + QLatin1Char('/') + name;
    const QString target = cwd() + QStringLiteral("/bashrc");
    QVERIFY(QDir().mkpath(jobFolder));
    // Afterwards the target holds linkTargetBytes, the content that every row expects to find
    // again at the end.
    QVERIFY(plantLink(written, target));
    const QByteArray parameters = "GFN0 parameters\n";
    // Present in all rows; only the row that selects GFN0 has it copied into the job folder.
    QVERIFY(writeFile(xtbFolder + QStringLiteral("/param_gfn0-xtb.txt"), parameters));
    prepare(QStringLiteral("job_1"),
            QStringLiteral("--gfn 2 water.xyz --input input.inp > job_1.out"));
    f->ui.comboBox_2->setCurrentIndex(f->ui.comboBox_2->findText(method));
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    0\n$end\n"));
    // The job folder exists already because of the link in it, so the launch asks first.
    f->dialogs.nextAnswers << true;
    run();
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    WAIT_UNTIL_NO_JOB_IS_LISTED();

    // The job's record is written by the history's thread; xtb's side file, not by this
    // stand-in at all.
    if (name != QLatin1String("charges"))
        QTRY_COMPARE_WITH_TIMEOUT(entryKind(written), QStringLiteral("file"), 5000);
    // The central check, the same for all rows: anything written through the link would have
    // changed these bytes.
    QCOMPARE(readFile(target), linkTargetBytes);
    // These two files are written by the shell or by xtb, not by the program, so it cannot put its
    // own file in the link's place; it removes the link beforehand and says so in a warning.
    if (name == QLatin1String("job_1.out") || name == QLatin1String("charges")) {
        QVERIFY(lines(output->text())
                    .contains(QStringLiteral("Warning: removed the symbolic links %1 from the job "
                                             "folder %2: the job would have written through them")
                                  .arg(name, jobFolder)));
        if (name == QLatin1String("charges"))
            QCOMPARE(entryKind(written), QStringLiteral("nothing"));
    } else if (name == QLatin1String("tovalin-job.json")) {
        const auto record = readJobRecordFile(written);
        // The reader returns either a record or a text, and on failure the text is shown as the
        // reason in the test's log.
        QVERIFY2(
            std::holds_alternative<JobRecord>(record),
            qPrintable(std::get_if<QString>(&record) ? *std::get_if<QString>(&record) : QString()));
        QCOMPARE(std::get<JobRecord>(record).request.jobName, QStringLiteral("job_1"));
    } else {
        const QByteArray expected = name == QLatin1String("water.xyz")   ? readFile(structure)
                                    : name == QLatin1String("input.inp") ? "$chrg\n    0\n$end\n"
                                                                         : parameters;
        QCOMPARE(readFile(written), expected);
    }
}

// The tests click real widgets, so they need the application object that QTEST_MAIN sets up. The
// moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestLaunch)
#include "tst_launch.moc"
