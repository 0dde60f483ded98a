// Where jobs run, through the window and without a cluster: the Jobs menu's entries
// say where RUN JOB sends a job and switch it; the "Where jobs run…" dialog saves into
// settings.ini and reads back from it, keeps every other key, and shows a problem in
// one line while it stays open; RUN JOB follows the choice, and a cluster that cannot
// be reached (no Slurm commands, no SSH server) is one printed line.

#include "config/xtb_folder.h"
#include "jobs/job_model.h"
#include "jobs/where_jobs_run.h"
#include "slurm/job_script.h"
#include "slurm/slurm_settings_page.h"
#include "slurm_window_support.h"
#include "support/file_access.h"
#include "support/job_finished_lines.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace slurmwindow;

namespace {

// The path is built from the current directory at each call, so a test that changed that directory
// between saving and reading back would look at a different settings.ini.
QString settingsFile()
{
    return QDir::current().filePath(QStringLiteral("settings.ini"));
}

// Both folders hold a blank, the extra lines hold a line break and equals signs, and port 2222 is
// not SSH's usual 22, so a trip through the INI file that split a value or fell back to a default
// would show up as a difference. sharedFilesystem is not set here and keeps the default of
// SlurmSettings.
SlurmSettings overSshToExample()
{
    SlurmSettings s;
    s.partition = QStringLiteral("short");
    s.timeLimit = QStringLiteral("2:00:00");
    s.cpusPerTask = QStringLiteral("8");
    s.memory = QStringLiteral("16G");
    s.account = QStringLiteral("chem-lab");
    s.qos = QStringLiteral("high");
    s.extraLines = QStringLiteral("#SBATCH --mail-type=END\n#SBATCH --constraint=avx2");
    s.xtbFolder = QStringLiteral("/cluster/apps/xtb 6.5/bin");
    s.overSsh = true;
    s.host = QStringLiteral("login.example.org");
    s.user = QStringLiteral("jdoe");
    s.port = 2222;
    s.remoteFolder = QStringLiteral("/scratch/jdoe/tovalin jobs");
    return s;
}

// Types the settings into the dialog's fields as a user would.
void typeSettings(QDialog &dialog, const SlurmSettings &s)
{
    typeInto(dialog, "partition", s.partition);
    typeInto(dialog, "timeLimit", s.timeLimit);
    typeInto(dialog, "cpusPerTask", s.cpusPerTask);
    typeInto(dialog, "memory", s.memory);
    typeInto(dialog, "account", s.account);
    typeInto(dialog, "qos", s.qos);
    field<QPlainTextEdit>(dialog, "extraLines")->setPlainText(s.extraLines);
    typeInto(dialog, "xtbFolder", s.xtbFolder);
    // The way in is chosen before the host, user, port and remote folder are filled:
    // dialogSavesAndReadsBack() finds the SSH group disabled before this choice, and a disabled Qt
    // widget takes no typing from a user.
    choose(dialog, s.overSsh ? "overSsh" : "slurmCommandsHere");
    typeInto(dialog, "host", s.host);
    typeInto(dialog, "user", s.user);
    field<QSpinBox>(dialog, "port")->setValue(s.port);
    typeInto(dialog, "remoteFolder", s.remoteFolder);
    field<QCheckBox>(dialog, "sharedFilesystem")->setChecked(s.sharedFilesystem);
}

// A port of 127.0.0.1 that was free a moment ago and that nothing listens on.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address has port 0, which makes the kernel pick a free port at bind();
    // getsockname() then writes the picked port back into address. If socket() failed, fd is -1,
    // bind() fails as well and getsockname() is skipped.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ::close(fd);
    // sin_port is in network byte order. Port 40000 (0x9C40) would read as 16540 (0x409C) on a
    // little-endian machine without ntohs(). 0 stands for failure, which the caller has to check
    // before using the port.
    return bound ? ntohs(address.sin_port) : 0;
}

} // namespace

// Qt Test runs init() and cleanup() around each test, and around each data row of
// problemKeepsTheDialogOpen(). The tests rely on that fresh start: several of them need
// settings.ini to be absent when they begin.
class TestWhereJobsRun : public WindowTest
{
    Q_OBJECT
  private slots:
    void init() { openWindow(); }
    // This also runs after a failed check, so a process that a broken test left behind does not
    // reach into the next one.
    void cleanup()
    {
        killDescendants();
        f.reset();
        // A child's exit status can be collected only once, so this comes after the window, and
        // whatever in it might still wait for a child, is gone.
        reapChildren();
        closeWindow();
    }

    void menuSaysJobsRunHereUntilAClusterIsSetUp();
    void dialogSavesAndReadsBack();
    void cancelLeavesTheFileAsItWas();
    void problemKeepsTheDialogOpen_data();
    void problemKeepsTheDialogOpen();
    void unwritableSettingsAreOneLine();
    void menuChoiceDecidesWhereRunJobSends();
    void unreachableSshHostIsOneLine();
};

void TestWhereJobsRun::menuSaysJobsRunHereUntilAClusterIsSetUp()
{
    QMenu *jobs = f->jobsMenu->menu();
    QAction *here = entry(*f, "actionRunJobsHere");
    QAction *slurm = entry(*f, "actionRunJobsOnSlurm");
    QAction *setUp = entry(*f, "actionWhereJobsRun");
    // After "Ended jobs", in this order.
    const QList<QAction *> actions = jobs->actions();
    // indexOf() gives -1 for an action that is not in the menu. Each of the three entries stands
    // once on the right of a "<", so a missing one fails here just as a wrong order does. Other
    // entries may stand in between.
    QVERIFY(actions.indexOf(f->jobsMenu->endedJobsMenu()->menuAction()) < actions.indexOf(here));
    QVERIFY(actions.indexOf(here) < actions.indexOf(slurm));
    QVERIFY(actions.indexOf(slurm) < actions.indexOf(setUp));

    QCOMPARE(here->text(), QStringLiteral("Jobs run on this computer"));
    QVERIFY(here->isChecked() && here->isEnabled());
    QCOMPARE(slurm->text(), QStringLiteral("Jobs run on the Slurm cluster (set it up under "
                                           "\"Where jobs run…\")"));
    QVERIFY(!slurm->isChecked());
    QVERIFY(!slurm->isEnabled());
    QCOMPARE(setUp->text(), QStringLiteral("Where jobs run…"));
    // Building the window and its menu must not write the file: running here is what a missing
    // settings.ini means, not a stored default.
    QVERIFY(!QFile::exists(settingsFile()));

    // The window's own texts stay: no message in the status bar, ever.
    QVERIFY(setUpCluster(*f));
    QCOMPARE(f->ui.statusbar->currentMessage(), QString());
    // The same QAction objects are looked at again, so the menu has to follow a save in the open
    // window, without a restart.
    QVERIFY(slurm->isEnabled() && slurm->isChecked());
    // Nothing was typed into the dialog, so the text names no host or partition;
    // dialogSavesAndReadsBack() checks the long form.
    QCOMPARE(slurm->text(), QStringLiteral("Jobs run on the Slurm cluster"));
}

// Every field is typed in, saved, read back by a new dialog; xtb_path and other keys
// stay; the menu names the cluster.
void TestWhereJobsRun::dialogSavesAndReadsBack()
{
    f->dialogs.nextFolders << QStringLiteral("/opt/xtb 6.5/bin");
    f->ui.actionDefine_xtb_path->trigger();
    // The temporary QSettings is destroyed at the end of this statement and writes the file then,
    // so the key is on disk before the dialog saves. The commas matter: in an INI file an unquoted
    // 1,2,3 reads back as a list, and toString() on a list of three gives an empty string, so a
    // rewrite that lost the quotes would fail below.
    QSettings(settingsFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("window/geometry"), QStringLiteral("1,2,3"));
    // Set before the dialog opens, because the dialog's placeholder for the CPUs quotes this
    // number.
    f->ui.lineEdit_6->setText(QStringLiteral("4"));

    const SlurmSettings wanted = overSshToExample();
    QString cpusPlaceholder;
    bool clusterFieldsOffAtFirst = false, sshFieldsOffAtFirst = false;
    QVERIFY(setUpCluster(*f, [&](QDialog &dialog) {
        // The placeholder and the state of the SSH group are noted before typeSettings() chooses
        // SSH and fills the fields; afterwards they would no longer show how the dialog opens.
        cpusPlaceholder = field<QLineEdit>(dialog, "cpusPerTask")->placeholderText();
        sshFieldsOffAtFirst = !field<QGroupBox>(dialog, "sshBox")->isEnabled();
        typeSettings(dialog, wanted);
    }));
    QCOMPARE(cpusPlaceholder,
             QStringLiteral("4: the job's \"Number of CPUs\", 1 when that is empty"));
    QVERIFY(sshFieldsOffAtFirst);
    QCOMPARE(readSlurmSettings(settingsFile()), wanted);
    QCOMPARE(readXtbFolder(settingsFile()), QStringLiteral("/opt/xtb 6.5/bin"));
    QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat)
                 .value(QStringLiteral("window/geometry"))
                 .toString(),
             QStringLiteral("1,2,3"));
    QCOMPARE(entry(*f, "actionRunJobsOnSlurm")->text(),
             QStringLiteral("Jobs run on the Slurm cluster at login.example.org (partition short, "
                            "over SSH)"));
    QVERIFY(entry(*f, "actionRunJobsOnSlurm")->isChecked());

    SlurmSettings shown;
    // This opening types nothing, so what the page holds is what the dialog loaded. The settings
    // are copied out here because the dialog need not outlive trigger(), and they are compared
    // outside because a failing QCOMPARE in a lambda returns from the lambda only.
    f->dialogs.onModal = [&](QDialog &dialog) {
        clusterFieldsOffAtFirst = !field<QGroupBox>(dialog, "clusterBox")->isEnabled();
        shown = dialog.findChild<SlurmSettingsPage *>()->settings();
    };
    entry(*f, "actionWhereJobsRun")->trigger();
    QCOMPARE(shown, wanted);
    QVERIFY(!clusterFieldsOffAtFirst);
}

void TestWhereJobsRun::cancelLeavesTheFileAsItWas()
{
    QVERIFY(setUpCluster(*f, [](QDialog &dialog) { typeInto(dialog, "partition", "short"); }));
    // The raw bytes are kept, not the parsed settings, so even a rewrite with the same values in
    // another order would count as a change.
    const QByteArray before = readFile(settingsFile());
    bool closed = false;
    f->dialogs.onModal = [&](QDialog &dialog) {
        choose(dialog, "onThisComputer");
        typeInto(dialog, "partition", "long");
        press(dialog, QDialogButtonBox::Cancel);
        // Read inside the callback, right after the press, so it shows that Cancel itself closed
        // the dialog.
        closed = !dialog.isVisible();
    };
    entry(*f, "actionWhereJobsRun")->trigger();
    QVERIFY(closed);
    QCOMPARE(readFile(settingsFile()), before);
    // The dialog had "on this computer" chosen when it was cancelled; the menu must still follow
    // the file.
    QVERIFY(entry(*f, "actionRunJobsOnSlurm")->isChecked());
}

// Qt Test calls this first and then runs problemKeepsTheDialogOpen() once per row. Each row has
// one field with a text that is refused, the exact line the dialog must show, and a text for the
// same field that is accepted.
void TestWhereJobsRun::problemKeepsTheDialogOpen_data()
{
    QTest::addColumn<bool>("overSsh");
    QTest::addColumn<QByteArray>("fieldName");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("good");
    QTest::newRow("time limit with a unit")
        << false << QByteArray("timeLimit") << "2h"
        << "Time limit: \"2h\" is not a Slurm time such as 30, 2:00:00 or 1-12 (days-hours)"
        << "2:00:00";
    // The mend is an empty text: memory may be left out, but may not be wrong.
    QTest::newRow("memory in words") << false << QByteArray("memory") << "lots"
                                     << "Memory: \"lots\" is not a size such as 500M or 4G"
                                     << "";
    // A comma is accepted where a blank is not, so a list of partitions can still be given.
    QTest::newRow("partition with a blank")
        << false << QByteArray("partition") << "short long"
        << "Partition: \"short long\" holds a blank or a line break"
        << "short,long";
    // The first line is valid and the second is not, so the problem must quote just the second.
    // With # in front the same words are a comment and pass.
    QTest::newRow("extra line that would be a command")
        << false << QByteArray("extraLines") << "#SBATCH --exclusive\nrm -rf ~"
        << "Extra #SBATCH lines: \"rm -rf ~\" is not an #SBATCH line"
        << "#SBATCH --exclusive\n# rm -rf ~";
    // The bad text is empty here, so the test first fills the host and this row then clears it
    // again.
    QTest::newRow("over SSH without a host")
        << true << QByteArray("host") << ""
        << "Host: the name of the cluster's login node is needed"
        << "login.example.org";
    QTest::newRow("relative remote folder")
        << true << QByteArray("remoteFolder") << "jobs"
        << "Remote folder: \"jobs\" is not a full path starting with /"
        << "/scratch/jobs";
}

// Save with the problem shows it and keeps the dialog and what was typed; Save after the
// mend stores it.
void TestWhereJobsRun::problemKeepsTheDialogOpen()
{
    QFETCH(bool, overSsh);
    QFETCH(QByteArray, fieldName);
    QFETCH(QString, bad);
    QFETCH(QString, problem);
    QFETCH(QString, good);
    const auto setField = [&](QDialog &dialog, const QString &text) {
        // The extra lines are in a QPlainTextEdit, the other fields in the table are line edits,
        // so setting and reading the text each need two ways.
        if (fieldName == "extraLines")
            field<QPlainTextEdit>(dialog, "extraLines")->setPlainText(text);
        else
            typeInto(dialog, fieldName.constData(), text);
    };
    // What the dialog shows is collected here and checked after setUpCluster() has returned, where
    // a failing check ends the whole test and not just the lambda.
    struct Seen
    {
        bool open = false;
        bool problemShown = false;
        QString problem;
        QString keptText;
    } seen;
    QVERIFY(setUpCluster(*f, [&](QDialog &dialog) {
        // Both fields that SSH needs get valid values first, so that the row's own field is the
        // one thing wrong when Save is pressed.
        if (overSsh) {
            choose(dialog, "overSsh");
            typeInto(dialog, "host", QStringLiteral("login.example.org"));
            typeInto(dialog, "remoteFolder", QStringLiteral("/scratch"));
        }
        setField(dialog, bad);
        press(dialog, QDialogButtonBox::Save);
        const QLabel *shown = field<QLabel>(dialog, "problem");
        // Taken between the refused Save and the mend: setField() with the good text would
        // overwrite the text that has to be kept.
        seen = {dialog.isVisible(), shown->isVisible(), shown->text(),
                fieldName == "extraLines"
                    ? field<QPlainTextEdit>(dialog, "extraLines")->toPlainText()
                    : field<QLineEdit>(dialog, fieldName.constData())->text()};
        // A refused Save must write nothing at all, not even the valid fields. If this fails, it
        // leaves only the lambda, and the good text is not typed.
        QVERIFY(!QFile::exists(settingsFile()));
        // No second press is needed here: setUpCluster() saves after the callback returns, and its
        // result tells whether that worked.
        setField(dialog, good);
    }));
    QVERIFY(seen.open);
    QVERIFY(seen.problemShown);
    QCOMPARE(seen.problem, problem);
    QCOMPARE(seen.keptText, bad);
    const SlurmSettings stored = readSlurmSettings(settingsFile());
    // Saving also makes the cluster the chosen place to run, not just a configured one.
    QCOMPARE(chosenBackend(settingsFile()), QStringLiteral("slurm"));
    QCOMPARE(stored.overSsh, overSsh);
    QVERIFY(!slurmSettingsProblem(stored));
}

// settings.ini is a folder: the dialog says so and stays open; the menu's choice is
// one printed line and stays where it was.
void TestWhereJobsRun::unwritableSettingsAreOneLine()
{
    // A folder of that name cannot be opened for writing by any user, root included, which taking
    // away write permission would not ensure.
    QVERIFY(QDir::current().mkdir(QStringLiteral("settings.ini")));
    QString problem;
    bool open = false;
    // Save is pressed in the callback so that the problem can be read while the dialog exists. The
    // setup as a whole has to report failure, hence the negation.
    QVERIFY(!setUpCluster(*f, [&](QDialog &dialog) {
        press(dialog, QDialogButtonBox::Save);
        problem = field<QLabel>(dialog, "problem")->text();
        open = dialog.isVisible();
    }));
    QVERIFY(open);
    QCOMPARE(problem, QStringLiteral("Could not write settings.ini: the file cannot be written"));

    // The menu entry has no dialog to show the problem in, so the same failure is printed, with
    // "Error:" in front.
    entry(*f, "actionRunJobsHere")->trigger();
    QCOMPARE(lines(output->text()),
             QStringList{"Error: could not write settings.ini: the file cannot be written"});
    QVERIFY(entry(*f, "actionRunJobsHere")->isChecked());
}

// The menu's choice reaches RUN JOB: a job on this computer prints exactly what it
// always did; a job for a cluster whose Slurm commands this computer lacks is one
// line, with nothing listed and nothing lost from its folder.
void TestWhereJobsRun::menuChoiceDecidesWhereRunJobSends()
{
    const QString xtbFolder = workingDir->path() + QStringLiteral("/xtb");
    QVERIFY(writeStandIn(xtbFolder, "exit 0\n"));
    f->dialogs.nextFolders << xtbFolder;
    f->ui.actionDefine_xtb_path->trigger();
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    // This click builds the command line. It is not clicked again before the second run, so both
    // runs have to print the same launch line.
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    // The cluster is set up first so that running here is a stored choice between two working
    // entries, not the state of a window without settings.
    QVERIFY(setUpCluster(*f));
    entry(*f, "actionRunJobsHere")->trigger();
    QCOMPARE(chosenBackend(settingsFile()), QStringLiteral("local"));

    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    const QString launch = xtbFolder + QStringLiteral("/xtb --gfn 2 water.xyz > job_1.out");
    QCOMPARE(lines(output->text()), (QStringList{launch, emitted("job_1"), received("job_1")}));
    QCOMPARE(f->ui.jobModel->find(f->ui.jobModel->ids().last())->backend, QStringLiteral("local"));

    entry(*f, "actionRunJobsOnSlurm")->trigger();
    QCOMPARE(chosenBackend(settingsFile()), QStringLiteral("slurm"));
    // PATH belongs to the whole process, so it is changed only after the local run and put back by
    // the guard, which also runs when a failing check returns early. The guard refers to path,
    // which is declared before it and so outlives it.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", workingDir->path().toLocal8Bit()); // no Slurm commands there
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    f->dialogs.nextAnswers << true; // the job folder exists
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    const JobId id = f->ui.jobModel->ids().last();
    QTRY_VERIFY(f->ui.jobModel->find(id)->outcome.has_value());
    // The first three lines belong to the local run: launch, emitted and received. The Slurm
    // attempt may add just its launch line and one error.
    const QStringList printed = lines(output->text()).mid(3);
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0], launch);
    QCOMPARE(printed[1], QStringLiteral("Error: job_1: could not start: sbatch could not be "
                                        "started: No such file or directory"));
    QCOMPARE(f->ui.listWidget_2->count(), 0);
    QCOMPARE(f->ui.jobModel->find(id)->backend, QStringLiteral("slurm"));
    QCOMPARE(f->ui.jobModel->find(id)->outcome->kind, JobOutcome::CouldNotStart);
    const QString jobFolder = workingDir->path() + QStringLiteral("/mol/job_1");
    // job.sh shows that the folder was prepared before sbatch was tried; the failed start must
    // leave it and the input files in place.
    for (const char *name : {"water.xyz", "input.inp", "job.sh"})
        QVERIFY2(QFile::exists(jobFolder + QLatin1Char('/') + name), name);
}

// Nothing listens on the port: the copy to the cluster fails at once, in one line.
void TestWhereJobsRun::unreachableSshHostIsOneLine()
{
    const int port = closedPort();
    // closedPort() gives 0 when it found no port, and the test would then say nothing about a
    // refused connection.
    QVERIFY(port > 0);

    f->dialogs.nextFolders << QStringLiteral("/usr/bin");
    f->ui.actionDefine_xtb_path->trigger();
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    // The name holds a quote and $(…), which the shell would run if it were not quoted. It is set
    // before the click that builds the command, so that it becomes part of the output file's name.
    f->ui.lineEdit->setText(QStringLiteral("it's $(date)"));
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QVERIFY(setUpCluster(*f, [&](QDialog &dialog) {
        choose(dialog, "overSsh");
        typeInto(dialog, "host", QStringLiteral("127.0.0.1"));
        field<QSpinBox>(dialog, "port")->setValue(port);
        typeInto(dialog, "remoteFolder", workingDir->path() + QStringLiteral("/cluster"));
    }));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    const JobId id = f->ui.jobModel->ids().last();
    // The wait covers starting ssh and its failure; the record is looked up anew on each try.
    QTRY_VERIFY_WITH_TIMEOUT(f->ui.jobModel->find(id)->outcome.has_value(), 30000);
    const QStringList printed = lines(output->text());
    QCOMPARE(printed.size(), 2);
    // Inside single quotes a shell leaves $(date) alone, but a quote ends the string. So it's
    // becomes 'it', then \' for the quote itself, then 's to open the string again.
    QCOMPARE(printed[0], QStringLiteral("/usr/bin/xtb --gfn 2 water.xyz > 'it'\\''s $(date).out'"));
    // The error shows the name as typed, without the shell's quoting. The two strings fill %1 and
    // %2 in one pass and the port then fills %3, so the target reads as the remote folder followed
    // by the job id.
    const QString expected =
        QStringLiteral("Error: it's $(date): could not start: could not copy the job folder to "
                       "127.0.0.1:%1/cluster/%2: ssh: connect to host 127.0.0.1 port %3: "
                       "Connection refused")
            .arg(workingDir->path(), id.toText())
            .arg(port);
    QCOMPARE(printed[1], expected);
    QCOMPARE(f->ui.listWidget_2->count(), 0);
}

// The class has Q_OBJECT and is defined in this .cpp, so its moc file has to be included here,
// after the class, or the program does not link.
QTEST_MAIN(TestWhereJobsRun)
#include "tst_where_jobs_run.moc"
