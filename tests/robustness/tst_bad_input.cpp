// Bad input through the real window: odd job names, structure files that are not
// structures, a wrong xtb folder, a broken settings.ini, a vanished folder under the
// disk indicator and a report that vanishes while it is followed. Each case checks
// that the window still answers, that what was printed is whole lines of the kinds
// the program prints, that nothing outside the job folder changed but input.inp and
// settings.ini of the working directory, that no command the user did not write ran,
// and that the structure file is as it was.

#include "support/file_access.h"
#include "support/job_finished_lines.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/permission_checks.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records its arguments, says something on standard output, and keeps running while
// the file "hold" lies beside it.
const QByteArray recorder = "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
                            "echo stand-in output\n"
                            "while [ -e \"$(dirname \"$0\")/hold\" ]; do sleep 0.05; done\n";

} // namespace

// A case builds its files with start(), loads a structure with prepare(), which also records the
// state to compare against, clicks run() and ends in checkAftermath(). The members carry that
// state from one step to the next, so prepare() has to come after a case has laid out its files:
// what is made later counts as a change. Two cases end without checkAftermath() and make their own
// closing checks: the read-only working directory and the vanished folder under the disk
// indicator.
class TestBadInput : public WindowTest
{
    Q_OBJECT
  private slots:
    // QtTest calls this slot after each row of each test, also after a failed one, so what a case
    // leaves running or locked does not reach the next.
    void cleanup();

    void oddJobNames_data();
    void oddJobNames();
    void structuresThatAreNotStructures_data();
    void structuresThatAreNotStructures();
    void structureOpenBabelCannotFinish();
    void wrongXtbFolder_data();
    void wrongXtbFolder();
    void brokenSettingsFile_data();
    void brokenSettingsFile();
    void readOnlyWorkingDirectory();
    void diskIndicatorOnAVanishedFolder();
    void reportVanishesWhileFollowed();

  private:
    // Indicators stay still unless a case asks for them; the disk indicator's case is the one that
    // passes Running.
    void start(Indicators indicators = Indicators::Still);
    QString cwd() const { return workingDir->path(); }
    QString inMol(const QString &name) const { return cwd() + QStringLiteral("/home/mol/") + name; }
    // The line expected on standard output when a job starts: the program's path and the command
    // without blanks at its ends. The path is put in unquoted, so this fits folders whose names
    // need no quoting; wrongXtbFolder() builds the quoted form itself.
    QString launchLine(const QString &finalCommand) const
    {
        return xtbFolder + QStringLiteral("/xtb ") + finalCommand.trimmed();
    }
    // "Load structure", a click on it, "Load settings", the job name typed.
    void prepare(const QString &path, const QString &jobName);
    void loadSettings() { QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton); }
    void run() { QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton); }
    // The checks every case ends with; jobFolder may be empty when no folder is made.
    // wholeLines false leaves out the check of the printed lines.
    void checkAftermath(const QString &jobFolder, bool wholeLines = true);

    // The good water.xyz that start() puts into home/mol. The next two members describe the file
    // last given to prepare(), which need not be this one.
    QString structure;
    QByteArray structureBytes;
    mode_t structureMode = 0;
    // Has to name the folder the program currently uses: launchLine() and the check of printed
    // lines compare with it, and cleanup() looks for "hold" in it. wrongXtbFolder() therefore
    // changes it together with the program's setting.
    QString xtbFolder;
    // The working directory as prepare() found it, before the structure was loaded. A case may
    // edit it for a change the user makes, as the deleted structure does.
    FolderSnapshot before;
    QString unlockAfterwards; // a folder made read-only, given its mode back at the end
};

void TestBadInput::start(Indicators indicators)
{
    openWindow(indicators);
    QVERIFY(QDir().mkpath(QStringLiteral("home/mol")));
    structure = inMol(QStringLiteral("water.xyz"));
    QVERIFY(QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/water.xyz"),
                        structure));
    // QFile::copy takes the permissions of its source along, so the mode is set here and does not
    // depend on how the test data is stored.
    QVERIFY(::chmod(QFile::encodeName(structure).constData(), 0644) == 0);
    xtbFolder = cwd() + QStringLiteral("/xtb-bin");
    QVERIFY(writeStandIn(xtbFolder, recorder));
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(xtbFolder) + "\n"));
    // Forgets the folder of an earlier case, so that cleanup() does not change the mode of a path
    // that belongs to another working directory.
    unlockAfterwards.clear();
}

void TestBadInput::cleanup()
{
    // A case can fail before there is a working directory, and xtbFolder then names nothing of
    // this case.
    if (workingDir)
        QFile::remove(xtbFolder + QStringLiteral("/hold"));
    killDescendants();
    // Before closeWindow(), since an ordinary user cannot remove entries from a folder without
    // write permission.
    if (!unlockAfterwards.isEmpty())
        ::chmod(QFile::encodeName(unlockAfterwards).constData(), 0755);
    closeWindow();
    reapChildren();
}

// Bytes, mode and snapshot are taken before the window sees the file, so a change made by loading
// it is caught as well as one made by the job. The command is then in lineEdit_2, ready for run().
void TestBadInput::prepare(const QString &path, const QString &jobName)
{
    structureBytes = readFile(path);
    structureMode = modeBits(path);
    before = snapshotOf(cwd());
    pickStructure(*f, path);
    QCOMPARE(f->ui.lineEdit_18->text(), path);
    // A paste puts a name into the field as it is, line feeds too.
    f->ui.lineEdit->setText(jobName);
    // Makes sure the field has neither shortened the name nor replaced characters in it; otherwise
    // the cases with a line feed or 10,000 characters would test a tamer name than they claim.
    QCOMPARE(f->ui.lineEdit->text(), jobName);
    loadSettings();
}

// Compares the working directory with the snapshot of prepare(), then looks at all that was
// printed since the capture began, and last uses the window once more. The folder and the output
// are read before that last step, because "Load settings" may itself write files.
void TestBadInput::checkAftermath(const QString &jobFolder, bool wholeLines)
{
    // Nothing changed but what a job and "Load settings" write.
    const QString jobRelative =
        jobFolder.isEmpty() ? QString() : QDir(cwd()).relativeFilePath(QDir::cleanPath(jobFolder));
    // Paths are relative to the working directory. With the job folder home/mol/job_1, the entry
    // home/mol/job_1/job_1.out may change, but home/mol/job_10 may not: the slash added to the
    // prefix keeps the two apart. For the job name ".." the job folder is home, which excuses
    // home/mol/water.xyz too, so the cases compare the structure file on their own.
    const auto mayChange = [&](const QString &relative) {
        if (relative == QLatin1String("input.inp") || relative == QLatin1String("settings.ini"))
            return true;
        // Without this, an empty job folder would turn the prefix into a bare "/", and a folder
        // outside the working directory has no entries in the snapshot to excuse.
        if (jobRelative.isEmpty() || jobRelative.startsWith(QLatin1String("..")))
            return false;
        return relative == jobRelative || relative.startsWith(jobRelative + '/');
    };
    const FolderSnapshot after = snapshotOf(cwd());
    // This pass finds what was lost or changed, the next one what is new; neither alone would
    // notice both.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (mayChange(it.key()))
            continue;
        QVERIFY2(after.contains(it.key()), qPrintable(QStringLiteral("lost: ") + it.key()));
        QVERIFY2(after.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("changed: ") + it.key()));
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        QVERIFY2(before.contains(it.key()) || mayChange(it.key()),
                 qPrintable(QStringLiteral("made: ") + it.key()));

    // No command the user did not write: no file named by a command in a name.
    for (const QString &relative : after.keys()) {
        // The job folder is searched too, though its contents are excused above, because a command
        // run by the shell of a job would leave its file there. The whole name is compared, so a
        // folder called "$(touch x)" passes while the file "x" that this command would make does
        // not.
        const QString name = QFileInfo(relative).fileName();
        QVERIFY2(name != QLatin1String("x") && name != QLatin1String("pwned"),
                 qPrintable(relative));
    }

    // Whole lines, each of a kind the program prints.
    const QByteArray printed = output->text();
    QVERIFY2(printed.isEmpty() || printed.endsWith('\n'), printed.constData());
    for (const QString &line : lines(wholeLines ? printed : QByteArray())) {
        // A line may begin with the xtb path bare or after a single quote; the quoted form appears
        // when the path needs quoting for the shell, as with "my xtb".
        const bool known =
            line.startsWith(QLatin1String("Error")) || line.startsWith(QLatin1String("Warning")) ||
            line.startsWith(xtbFolder) || line.startsWith(QLatin1Char('\'') + xtbFolder) ||
            line.startsWith(QLatin1String("Emitting job_finished signal for ")) ||
            line.startsWith(QLatin1String("Received job_finished signal for "));
        QVERIFY2(known, qPrintable(QStringLiteral("printed: ") + line));
    }

    // The window still answers.
    f->ui.lineEdit_2->clear();
    loadSettings();
    QVERIFY(f->ui.lineEdit_2->text().contains(QLatin1String("--gfn 2")));
}

// Each row names the folder the job should get. The shell rows would leave a file "x" if their
// name reached a shell unquoted, which checkAftermath() looks for.
void TestBadInput::oddJobNames_data()
{
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<QString>("jobFolder"); // below the working directory
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("folderExists"); // the program asks before it goes on

    QTest::newRow("blank") << "my job"
                           << "home/mol/my job" << true << false;
    QTest::newRow("single quote") << "it's"
                                  << "home/mol/it's" << true << false;
    QTest::newRow("double quote") << "say \"hi\""
                                  << "home/mol/say \"hi\"" << true << false;
    QTest::newRow("newline") << "two\nlines"
                             << "home/mol/two\nlines" << true << false;
    QTest::newRow("command substitution") << "$(touch x)"
                                          << "home/mol/$(touch x)" << true << false;
    QTest::newRow("back quotes") << "`touch x`"
                                 << "home/mol/`touch x`" << true << false;
    QTest::newRow("semicolons") << "a;touch x;b"
                                << "home/mol/a;touch x;b" << true << false;
    // home/mol/.. is home, which start() has already made, so this is the row where the program
    // has to ask before using the folder.
    QTest::newRow("dot dot") << ".."
                             << "home" << true << true;
    // Far longer than the 255 bytes that common Linux file systems allow for one name, so making
    // the folder fails and no job starts.
    QTest::newRow("10,000 characters")
        << QString(10000, QLatin1Char('a')) << "home/mol/" + QString(10000, QLatin1Char('a'))
        << false << false;
    QTest::newRow("non-ASCII") << "Lösung β₂ 溶液"
                               << "home/mol/Lösung β₂ 溶液" << true << false;
}

void TestBadInput::oddJobNames()
{
    QFETCH(QString, jobName);
    QFETCH(QString, jobFolder);
    QFETCH(bool, runs);
    QFETCH(bool, folderExists);
    start();
    prepare(structure, jobName);
    const QString command = f->ui.lineEdit_2->text();
    QVERIFY(command.contains(QLatin1String("water.xyz")));
    const QString folder = cwd() + '/' + jobFolder;
    // Queued for each row, whether or not it is needed; the number of questions recorded after
    // run() tells if the program asked.
    f->dialogs.nextAnswers << true;
    run();
    QCOMPARE(f->dialogs.questions.size(), folderExists ? 1 : 0);

    if (runs) {
        QCOMPARE(rows(f->ui.listWidget_2), QStringList{jobName});
        WAIT_UNTIL_NO_JOB_IS_LISTED();
        // A line break inside a printed line is written as \\n: each message stays one line.
        const auto printed = [](QString text) {
            return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        };
        QCOMPARE(QString::fromUtf8(output->text()), printed(launchLine(command)) + '\n' +
                                                        printed(emitted(jobName)) + '\n' +
                                                        printed(received(jobName)) + '\n');
        QCOMPARE(readFile(folder + QStringLiteral("/args.txt")),
                 QByteArray("--gfn\n2\nwater.xyz\n"));
        // The report is named after the job inside the job's folder: for ".." that is home/...out,
        // the name followed by ".out".
        QCOMPARE(readFile(folder + '/' + jobName + QStringLiteral(".out")),
                 QByteArray("stand-in output\n"));
        QCOMPARE(readFile(folder + QStringLiteral("/water.xyz")), structureBytes);
    } else {
        const QStringList printed = lines(output->text());
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.first(),
                 QStringLiteral("Error: could not create the job folder %1: File name too long")
                     .arg(folder));
        QCOMPARE(rows(f->ui.listWidget_2), QStringList());
        QVERIFY(f->ui.process_ids.isEmpty());
    }
    QCOMPARE(readFile(structure), structureBytes);
    QCOMPARE(modeBits(structure), structureMode);
    checkAftermath(folder, true);
}

// A kind that ends in ".xyz" is itself the file name to use; the other kinds are words that the
// test turns into a file.
void TestBadInput::structuresThatAreNotStructures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty file") << "empty";
    QTest::newRow("binary file") << "binary";
    QTest::newRow("folder") << "folder";
    QTest::newRow("deleted after loading") << "deleted";
    QTest::newRow("in a read-only folder") << "read-only";
    QTest::newRow("unreadable (mode 000)") << "unreadable";
    QTest::newRow("command substitution in its name") << "$(touch pwned).xyz";
    QTest::newRow("back quotes in its name") << "`touch pwned`.xyz";
}

// The kinds end in three ways. A folder, a deleted file and an unreadable one fail when the
// structure is copied; a read-only folder fails earlier, when the job folder is made in it; an
// empty file, a binary one and the names with commands run as jobs, because the launcher does not
// judge what the file holds.
void TestBadInput::structuresThatAreNotStructures()
{
    QFETCH(QString, kind);
    start();
    QString path = inMol(QStringLiteral("bad.xyz"));
    if (kind == QLatin1String("empty")) {
        QVERIFY(writeFile(path, QByteArray()));
    } else if (kind == QLatin1String("binary")) {
        QVERIFY(QFile::copy(
            qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/garbage.bin"), path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("deleted")) {
        // Uses the good structure, which is removed further down, after prepare(), so that it
        // loads properly and is missing only when the job starts.
        path = structure;
    } else if (kind.endsWith(QLatin1String(".xyz"))) {
        path = inMol(kind);
        QVERIFY(QFile::copy(structure, path));
    } else if (kind == QLatin1String("unreadable")) {
        QVERIFY(QFile::copy(structure, path));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    } else {
        QVERIFY(QDir().mkpath(cwd() + QStringLiteral("/home/locked")));
        path = cwd() + QStringLiteral("/home/locked/water.xyz");
        QVERIFY(QFile::copy(structure, path));
        // The copy has to be in place before the folder loses its write permission, and the folder
        // is noted before the chmod so that cleanup() unlocks it even when a later check fails.
        unlockAfterwards = cwd() + QStringLiteral("/home/locked");
        QVERIFY(::chmod(QFile::encodeName(unlockAfterwards).constData(), 0555) == 0);
    }
    prepare(path, QStringLiteral("job_1"));
    const QString command = f->ui.lineEdit_2->text();
    // Jobs are made beside their structure, which is why a read-only folder around the structure
    // is enough to stop one.
    const QString jobFolder = QFileInfo(path).absolutePath() + QStringLiteral("/job_1");
    const QString copy = jobFolder + '/' + QFileInfo(path).fileName();
    if (kind == QLatin1String("deleted"))
        QVERIFY(QFile::remove(path));
    {
        // The braces end the guard's life right after run(), so the checks below and the cleanup
        // are done outside it.
        const PermissionChecks asAnyUser;
        run();
    }

    const QStringList printed = lines(output->text());
    if (kind == QLatin1String("folder")) {
        QCOMPARE(printed.size(), 1);
        // The reason for refusing a folder is left open: the test asks for the fixed beginning and
        // for some text after it.
        const QString prefix = QStringLiteral("Error: could not copy %1 to %2: ").arg(path, copy);
        QVERIFY2(printed.first().startsWith(prefix), qPrintable(printed.first()));
        QVERIFY(printed.first().size() > prefix.size());
    } else if (kind == QLatin1String("deleted")) {
        QCOMPARE(
            printed,
            QStringList{QStringLiteral("Error: could not copy %1 to %2: No such file or directory")
                            .arg(path, copy)});
    } else if (kind == QLatin1String("read-only")) {
        QCOMPARE(printed, QStringList{QStringLiteral("Error: could not create the job folder %1: "
                                                     "Permission denied")
                                          .arg(jobFolder)});
    } else if (kind == QLatin1String("unreadable")) {
        QCOMPARE(printed,
                 QStringList{QStringLiteral("Error: could not copy %1 to %2: Permission denied")
                                 .arg(path, copy)});
    } else {
        QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
        WAIT_UNTIL_NO_JOB_IS_LISTED();
        QCOMPARE(lines(output->text()),
                 (QStringList{launchLine(command), emitted(QStringLiteral("job_1")),
                              received(QStringLiteral("job_1"))}));
        // The file name arrives as one argument with its "$(" or back quotes intact, so the shell
        // has neither expanded nor split it.
        QCOMPARE(readFile(jobFolder + QStringLiteral("/args.txt")),
                 "--gfn\n2\n" + QFile::encodeName(QFileInfo(path).fileName()) + '\n');
        QCOMPARE(readFile(copy), structureBytes);
    }
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    if (kind != QLatin1String("deleted")) {
        QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
        if (kind != QLatin1String("folder"))
            QCOMPARE(readFile(path), structureBytes);
        QCOMPARE(modeBits(path), structureMode);
    } else {
        // Taken out of the snapshot, or checkAftermath() would report home/mol/water.xyz as lost.
        before.remove(QDir(cwd()).relativeFilePath(path)); // the user deleted it
    }
    checkAftermath(jobFolder);
}

// Reading a structure has a time limit. When it is reached, one error line is printed, the fields
// fall back to those of an empty structure, and the file can still be run, since the job works on
// a copy of the file and not on what Open Babel made of it.
void TestBadInput::structureOpenBabelCannotFinish()
{
    start();
    // First a radical, so that the shell type has something to change back from.
    const QString data = qEnvironmentVariable("TOVALIN_TEST_DATA");
    const QString radical = inMol(QStringLiteral("methyl.xyz"));
    QVERIFY(QFile::copy(data + QStringLiteral("/methyl.xyz"), radical));
    pickStructure(*f, radical);
    QCOMPARE(f->ui.label_55->text(), QStringLiteral("Open Shell"));

    // 800 carbon atoms in a 2.5 Å cube: Open Babel's bond perception runs for minutes.
    const QString crowded = inMol(QStringLiteral("crowded.xyz"));
    QVERIFY(QFile::copy(data + QStringLiteral("/fuzz-findings/hang-connect-the-dots-dense-800.xyz"),
                        crowded));
    prepare(crowded, QStringLiteral("job_1"));
    // The whole output is compared, so this also shows that loading the radical before it printed
    // nothing.
    QCOMPARE(lines(output->text()),
             QStringList{QStringLiteral("Error: could not read structure %1: Open Babel did not "
                                        "finish within 10 s")
                             .arg(crowded)});
    // Read as nothing: a closed shell, with the even counts.
    QCOMPARE(f->ui.label_55->text(), QStringLiteral("Closed Shell"));
    QCOMPARE(f->ui.comboBox_6->currentText(), QStringLiteral("0"));
    QCOMPARE(f->ui.comboBox_6->count(), 5);
    QCOMPARE(f->ui.label_57->text(), QStringLiteral("Singlet"));
    // Giving up after the time limit must not leave a process calculating in the background.
    QVERIFY(descendantsOf(::getpid()).empty());

    // The structure still runs as a job.
    const QString command = f->ui.lineEdit_2->text();
    QVERIFY(command.contains(QLatin1String("crowded.xyz")));
    run();
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    QCOMPARE(readFile(jobFolder + QStringLiteral("/crowded.xyz")), structureBytes);
    QCOMPARE(readFile(crowded), structureBytes);
    checkAftermath(jobFolder);
}

void TestBadInput::wrongXtbFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("blank in its name") << "blank";
    QTest::newRow("xtb not executable") << "not executable";
}

// The folder is chosen through File > "Define xtb path". The launcher cannot tell a
// wrong folder: the shell complains on standard error and the job ends at once.
void TestBadInput::wrongXtbFolder()
{
    QFETCH(QString, kind);
    start();
    // This folder is never created, so the path has nothing behind it.
    if (kind == QLatin1String("missing")) {
        xtbFolder = cwd() + QStringLiteral("/nowhere");
    } else if (kind == QLatin1String("blank")) {
        xtbFolder = cwd() + QStringLiteral("/my xtb");
        QVERIFY(writeStandIn(xtbFolder, recorder));
    } else {
        xtbFolder = cwd() + QStringLiteral("/plain");
        QVERIFY(writeStandIn(xtbFolder, "touch ran\n"));
        QVERIFY(::chmod(QFile::encodeName(xtbFolder + QStringLiteral("/xtb")).constData(), 0644) ==
                0);
    }
    // The answer has to be queued before the action is triggered, because the program asks for the
    // folder during trigger().
    f->dialogs.nextFolders << xtbFolder;
    f->ui.actionDefine_xtb_path->trigger();
    QCOMPARE(QString::fromUtf8(output->text()), QString());

    // Set up before the job starts, so the shell's complaint falls within the capture.
    StderrCapture errors;
    prepare(structure, QStringLiteral("job_1"));
    const QString command = f->ui.lineEdit_2->text();
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    run();
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    // Only the path with a blank is expected in quotes. That job then runs normally, which shows
    // that the quoted path reached the shell as one word.
    const QString program = kind == QLatin1String("blank")
                                ? QLatin1Char('\'') + xtbFolder + QStringLiteral("/xtb'")
                                : xtbFolder + QStringLiteral("/xtb");
    // A job whose program could not be started prints the same three lines as a good one and
    // leaves the list the same way.
    QCOMPARE(lines(output->text()),
             (QStringList{program + ' ' + command.trimmed(), emitted(QStringLiteral("job_1")),
                          received(QStringLiteral("job_1"))}));
    if (kind == QLatin1String("blank")) {
        QCOMPARE(readFile(jobFolder + QStringLiteral("/args.txt")),
                 QByteArray("--gfn\n2\nwater.xyz\n"));
    } else {
        QVERIFY2(errors.text().contains(QFile::encodeName(xtbFolder + QStringLiteral("/xtb"))),
                 errors.text().constData());
        QCOMPARE(QFileInfo(jobFolder + QStringLiteral("/job_1.out")).size(), qint64(0));
        QVERIFY(!QFileInfo::exists(jobFolder + QStringLiteral("/ran")));
    }
    QCOMPARE(readFile(structure), structureBytes);
    checkAftermath(jobFolder);
}

void TestBadInput::brokenSettingsFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("unreadable (mode 000)") << "unreadable";
}

// Three kinds of damage lead to one message. The unreadable file holds a valid xtb_path, so there
// the mode alone is the cause.
void TestBadInput::brokenSettingsFile()
{
    QFETCH(QString, kind);
    start();
    // The good file of start() has to go first: QFile::copy does not overwrite, and mkdir fails on
    // a name that is taken.
    QVERIFY(QFile::remove(QStringLiteral("settings.ini")));
    if (kind == QLatin1String("garbage"))
        QVERIFY(
            QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/garbage.bin"),
                        QStringLiteral("settings.ini")));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(QStringLiteral("settings.ini")));
    else
        QVERIFY(writeFile(QStringLiteral("settings.ini"),
                          "[General]\nxtb_path=" + QFile::encodeName(xtbFolder) + "\n") &&
                ::chmod("settings.ini", 0) == 0);

    prepare(structure, QStringLiteral("job_1"));
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    {
        const PermissionChecks asAnyUser;
        run();
    }
    QCOMPARE(lines(output->text()), QStringList{"Error: xtb_path is not set in settings.ini"});
    // The path is missed only after the job folder has been filled: the input and the structure
    // are there, but no report and no args.txt, as nothing was started.
    QCOMPARE(treeOf(jobFolder), (QStringList{"input.inp", "water.xyz"}));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList());
    QVERIFY(f->ui.process_ids.isEmpty());
    QVERIFY(childrenOf(::getpid()).isEmpty());
    QCOMPARE(readFile(structure), structureBytes);
    checkAftermath(jobFolder);
}

// "Load settings" saves input.inp in the working directory; when it cannot, it says
// so and still gives the command that reads the job's own copy.
void TestBadInput::readOnlyWorkingDirectory()
{
    start();
    prepare(structure, QStringLiteral("job_1"));
    f->ui.checkBox_19->setChecked(true); // ESP: a control input to save
    // Taken again, because the "Load settings" inside prepare() may have written files. From here
    // on not even input.inp may change, which is stricter than checkAftermath().
    before = snapshotOf(cwd());
    const QByteArray printedBefore = output->text();
    unlockAfterwards = cwd();
    QVERIFY(::chmod(QFile::encodeName(cwd()).constData(), 0555) == 0);
    {
        const PermissionChecks asAnyUser;
        loadSettings();
    }
    // Cuts off what was printed earlier, so the one line counted here belongs to the second "Load
    // settings".
    const QStringList printed = lines(output->text().mid(printedBefore.size()));
    QCOMPARE(printed.size(), 1);
    const QString prefix = QStringLiteral("Error: could not write input.inp: ");
    QVERIFY2(printed.first().startsWith(prefix), qPrintable(printed.first()));
    QVERIFY(printed.first().size() > prefix.size());
    QVERIFY(f->ui.lineEdit_2->text().contains(QLatin1String("--input input.inp")));
    QCOMPARE(snapshotOf(cwd()), before);
    QCOMPARE(readFile(structure), structureBytes);
}

void TestBadInput::diskIndicatorOnAVanishedFolder()
{
    start(Indicators::Running);
    const QString folder = cwd() + QStringLiteral("/home/gone");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/water.xyz");
    QVERIFY(QFile::copy(structure, path));
    pickStructure(*f, path);
    // Waits for a percentage first, so the indicator is known to have measured this folder before
    // it is removed.
    QTRY_VERIFY_WITH_TIMEOUT(f->ui.label_50->text().endsWith(QLatin1Char('%')), 10000);
    QVERIFY(QDir(folder).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.label_50->text(), QStringLiteral("Error"), 10000);
    // Stopped so that no further tick adds lines while the output is checked. Several ticks may
    // have failed by now, so the number of lines is left open and each one is compared.
    f->ui.hdd_timer->stop();
    const QStringList printed = lines(output->text());
    QVERIFY(!printed.isEmpty());
    for (const QString &line : printed)
        QCOMPARE(line, QStringLiteral(
                           "Error accessing disk usage information: No such file or directory"));
    // prepare() was not called, so there is no snapshot of this case for checkAftermath(); its
    // last check, that the window still answers, is repeated here.
    f->ui.lineEdit_2->clear();
    loadSettings();
    QVERIFY(f->ui.lineEdit_2->text().contains(QLatin1String("--gfn 2")));
}

void TestBadInput::reportVanishesWhileFollowed()
{
    start();
    prepare(structure, QStringLiteral("job_1"));
    const QString command = f->ui.lineEdit_2->text();
    const QString jobFolder = inMol(QStringLiteral("job_1"));
    const QString report = jobFolder + QStringLiteral("/job_1.out");
    QVERIFY(writeFile(xtbFolder + QStringLiteral("/hold"), ""));
    run();
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    QTRY_VERIFY_WITH_TIMEOUT(holdsALine(report), 10000);
    clickItem(f->ui.listWidget_2, f->ui.listWidget_2->item(0));
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.textEdit_3->toPlainText(), QStringLiteral("stand-in output\n"),
                              10000);
    QVERIFY(QFile::remove(report));
    const QString gone = QStringLiteral("Error reading file: No such file or directory");
    QTRY_VERIFY_WITH_TIMEOUT(lines(output->text()).contains(gone), 10000);
    // What was shown stays.
    QCOMPARE(f->ui.textEdit_3->toPlainText(), QStringLiteral("stand-in output\n"));
    QVERIFY(QFile::remove(xtbFolder + QStringLiteral("/hold")));
    WAIT_UNTIL_NO_JOB_IS_LISTED();

    QStringList printed = lines(output->text());
    QCOMPARE(printed.first(), launchLine(command));
    // The reading error may have been printed several times before the job ended, so all its
    // copies are dropped; what remains must be the three lines of an ordinary job.
    printed.removeAll(gone);
    QCOMPARE(printed, (QStringList{launchLine(command), emitted(QStringLiteral("job_1")),
                                   received(QStringLiteral("job_1"))}));
    QCOMPARE(readFile(structure), structureBytes);
    checkAftermath(jobFolder);
}

QTEST_MAIN(TestBadInput)
#include "tst_bad_input.moc"
