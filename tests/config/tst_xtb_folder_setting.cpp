// File > "Define xtb path" and the settings.ini it writes, read again by each launch.

#include "support/file_access.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QSettings>
#include <QtTest>

#include <memory>

// Checks through a real main window that the chosen xtb folder lands in settings.ini of the
// working directory and that each launch builds its command from that file. init() supplies a
// fresh window and a copied structure; choose() answers the folder dialog, launch() fills in the
// job fields and presses the run button, and waitUntilNoJobIsListed() lets the job end. Commands
// and job signals appear as lines in the captured output, which the tests check in full, so an
// extra line fails them too.
class TestXtbFolderSetting : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void cancelChangesNothing();
    void choosingCreatesTheFileInTheWorkingDirectory();
    void storedFolderIsReadBackUnchanged_data();
    void storedFolderIsReadBackUnchanged();
    void choosingAgainReplacesTheValueAndKeepsOtherKeys();
    void rootFolderRunsSlashXtb();
    void unwritableFileIsReported();
    void handEditTakesEffectAtTheNextLaunch();

  private:
    void choose(const QString &folder);
    void launch(const QString &jobName);
    void waitUntilNoJobIsListed();
    QString settingsText() const;

    QString structure;
};

// A check that fails here makes Qt Test skip the test itself, so no test runs without its
// structure. With TOVALIN_TEST_DATA unset, the copy would look for /water.xyz.
void TestXtbFolderSetting::init()
{
    openWindow();
    QVERIFY(QDir().mkdir(QStringLiteral("mol")));
    structure = QDir::current().filePath(QStringLiteral("mol/water.xyz"));
    QVERIFY(QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/water.xyz"),
                        structure));
}

// Qt Test calls this after a failed check as well, when a job may still be running, so the
// descendants are killed before the window closes.
void TestXtbFolderSetting::cleanup()
{
    killDescendants();
    closeWindow();
    reapChildren();
}

// The answer is queued before the trigger because the action asks for the folder while trigger()
// runs. When choose() returns, settings.ini is already written.
void TestXtbFolderSetting::choose(const QString &folder)
{
    f->dialogs.nextFolders << folder;
    f->ui.actionDefine_xtb_path->trigger();
}

// For the name "one" the command typed is "> one.out"; with /opt/xtb as the folder the shell then
// gets "/opt/xtb/xtb > one.out". It returns without waiting for the job.
void TestXtbFolderSetting::launch(const QString &jobName)
{
    pickStructure(*f, structure);
    f->ui.lineEdit->setText(jobName);
    f->ui.lineEdit_2->setText(QStringLiteral("> %1.out").arg(jobName));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
}

// A job that fails leaves the list just like one that succeeds, so callers check the result
// themselves. A timeout returns from this helper only; the calling test goes on.
void TestXtbFolderSetting::waitUntilNoJobIsListed()
{
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 10000);
}

QString TestXtbFolderSetting::settingsText() const
{
    return QString::fromUtf8(readFile(QStringLiteral("settings.ini")));
}

void TestXtbFolderSetting::cancelChangesNothing()
{
    // Triggered without choose(): with nothing queued in nextFolders, the dialog counts as
    // cancelled.
    f->ui.actionDefine_xtb_path->trigger();
    QCOMPARE(f->dialogs.captions, QStringList{"Select xtb Folder"});
    QVERIFY(!QFileInfo::exists(QStringLiteral("settings.ini")));

    // A cancel with a file in place leaves it as it is, byte for byte.
    const QByteArray byHand = "[General]\nxtb_path=/opt/xtb/bin\n";
    QVERIFY(writeFile(QStringLiteral("settings.ini"), byHand));
    f->ui.actionDefine_xtb_path->trigger();
    QCOMPARE(readFile(QStringLiteral("settings.ini")), byHand);
    // The second caption shows that the dialog really was asked again, so the unchanged file is
    // not the result of an action that did nothing.
    QCOMPARE(f->dialogs.captions, (QStringList{"Select xtb Folder", "Select xtb Folder"}));
    QCOMPARE(output->text(), QByteArray());
}

void TestXtbFolderSetting::choosingCreatesTheFileInTheWorkingDirectory()
{
    choose(QStringLiteral("/opt/xtb-6.6.1/bin"));
    QCOMPARE(f->dialogs.captions, QStringList{"Select xtb Folder"});
    QCOMPARE(settingsText(), QStringLiteral("[General]\nxtb_path=/opt/xtb-6.6.1/bin\n"));
    // Only there: nothing is written beside the structure.
    QCOMPARE(treeOf(workingDir->path()), (QStringList{"mol", "mol/water.xyz", "settings.ini"}));
    QCOMPARE(output->text(), QByteArray());
}

// Whatever Qt's INI rules make of the text in the file, the launcher reads back the
// folder that was chosen.
void TestXtbFolderSetting::storedFolderIsReadBackUnchanged_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "/usr/local/bin";
    QTest::newRow("blank") << "/home/ana/my programs/xtb";
    QTest::newRow("non-ASCII") << "/home/zoë/xtb-ħ/bin";
    // Written raw, this value would be read only up to the semicolon, and a comma alone would turn
    // it into a list.
    QTest::newRow("INI special characters") << "/srv/a;b,c=d\"e\\f[g]#h";
}

void TestXtbFolderSetting::storedFolderIsReadBackUnchanged()
{
    QFETCH(QString, folder);
    choose(folder);
    QSettings settings(QStringLiteral("settings.ini"), QSettings::IniFormat);
    // QSettings treats keys under [General] as having no group, so there are no child groups and
    // the key is plain xtb_path.
    QCOMPARE(settings.childGroups(), QStringList());
    QCOMPARE(settings.allKeys(), QStringList{"xtb_path"});
    QCOMPARE(settings.value(QStringLiteral("xtb_path")).toString(), folder);
    QVERIFY(settingsText().startsWith(QLatin1String("[General]\nxtb_path=")));
    QCOMPARE(output->text(), QByteArray());
}

void TestXtbFolderSetting::choosingAgainReplacesTheValueAndKeepsOtherKeys()
{
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\ntheme=dark\nxtb_path=/old/xtb\n\n[Window]\nwidth=800\n"));
    choose(QStringLiteral("/new/xtb"));
    QSettings settings(QStringLiteral("settings.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("xtb_path")).toString(), QStringLiteral("/new/xtb"));
    QCOMPARE(settings.value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
    QCOMPARE(settings.value(QStringLiteral("Window/width")).toString(), QStringLiteral("800"));
    const QString text = settingsText();
    // QSettings returns one value even when a key is written twice, so a leftover line shows only
    // in the raw text.
    QCOMPARE(text.count(QStringLiteral("xtb_path=")), 1);
    QVERIFY2(!text.contains(QLatin1String("/old/xtb")), qPrintable(text));

    choose(QStringLiteral("/newer/xtb"));
    // A new QSettings is used because the one above read the file before this choice and may still
    // hold the old value.
    QCOMPARE(QSettings(QStringLiteral("settings.ini"), QSettings::IniFormat)
                 .value(QStringLiteral("xtb_path"))
                 .toString(),
             QStringLiteral("/newer/xtb"));
    QCOMPARE(output->text(), QByteArray());
}

// "/" gets no second slash: the program is /xtb, which does not exist, so the shell
// says so and the job leaves the list again.
void TestXtbFolderSetting::rootFolderRunsSlashXtb()
{
    if (QFileInfo::exists(QStringLiteral("/xtb")))
        QSKIP("this machine has a /xtb");
    choose(QStringLiteral("/"));
    QCOMPARE(settingsText(), QStringLiteral("[General]\nxtb_path=/\n"));

    // Capturing starts before the launch, as the shell may complain as soon as the job starts.
    StderrCapture errors;
    launch(QStringLiteral("root"));
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"root"});
    waitUntilNoJobIsListed();
    QCOMPARE(lines(output->text()),
             (QStringList{"/xtb > root.out", "Emitting job_finished signal for root",
                          "Received job_finished signal for root"}));
    QVERIFY2(errors.text().contains("/xtb: not found"), errors.text().constData());
}

// A folder in the way of the file: not even root can replace it.
void TestXtbFolderSetting::unwritableFileIsReported()
{
    QVERIFY(QDir().mkdir(QStringLiteral("settings.ini")));
    choose(QStringLiteral("/opt/xtb"));
    const QStringList printed = lines(output->text());
    QCOMPARE(printed.size(), 1);
    QVERIFY2(printed.first().startsWith(QLatin1String("Error: could not write settings.ini: ")),
             qPrintable(printed.first()));
    // Some reason has to follow the prefix; its wording is left open.
    QVERIFY(printed.first().size() > int(qstrlen("Error: could not write settings.ini: ")));
    QVERIFY(QFileInfo(QStringLiteral("settings.ini")).isDir());
}

// Each launch reads the file anew: a hand edit between two launches (here to another
// folder, written with a trailing "/") is what the second launch runs.
void TestXtbFolderSetting::handEditTakesEffectAtTheNextLaunch()
{
    // The folders are absolute because a job runs in its own folder, mol/one or mol/two, where a
    // relative one would not be found.
    const QString first = QDir::current().filePath(QStringLiteral("xtb-first"));
    const QString second = QDir::current().filePath(QStringLiteral("xtb-second"));
    QVERIFY(writeStandIn(first, "echo first > ran-by.txt\n"));
    QVERIFY(writeStandIn(second, "echo second > ran-by.txt\n"));

    choose(first);
    launch(QStringLiteral("one"));
    waitUntilNoJobIsListed();
    QCOMPARE(readFile(QStringLiteral("mol/one/ran-by.txt")), QByteArray("first\n"));

    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(second) + "/\n"));
    launch(QStringLiteral("two"));
    waitUntilNoJobIsListed();
    QCOMPARE(readFile(QStringLiteral("mol/two/ran-by.txt")), QByteArray("second\n"));

    // The edited folder ends in "/" and the second command still has a single slash before xtb.
    QCOMPARE(lines(output->text()),
             (QStringList{first + "/xtb > one.out", "Emitting job_finished signal for one",
                          "Received job_finished signal for one", second + "/xtb > two.out",
                          "Emitting job_finished signal for two",
                          "Received job_finished signal for two"}));
}

QTEST_MAIN(TestXtbFolderSetting)
#include "tst_xtb_folder_setting.moc"
