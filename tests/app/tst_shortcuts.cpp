// The keyboard shortcuts of the window, pressed in the real window wherever the focus
// is: each does what the click on its button or menu entry does, with the same
// printed lines, and nothing else.

#include "support/file_access.h"
#include "support/holds_throughout.h"
#include "support/job_finished_lines.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QtTest>

namespace {

// Records its arguments and keeps running while the file "hold" lies beside it.
const QByteArray recorder = "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
                            "while [ -e \"$(dirname \"$0\")/hold\" ]; do sleep 0.05; done\n";

} // namespace

class TestShortcuts : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void ctrlOLoadsStructures_data();
    void ctrlOLoadsStructures();
    void deleteRemovesTheCurrentStructureOnlyFromTheList();
    void ctrlLLoadsSettingsAsTheButtonDoes();
    void ctrlReturnRunsTheJob_data();
    void ctrlReturnRunsTheJob();
    void f1ShowsTheInstructions();
    // Last: the window is closed for good.
    void ctrlQClosesTheWindowAndTheJobGoesOn();

  private:
    void focusOn(const QString &name);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void prepareJob();

    QString xtbFolder;
};

void TestShortcuts::init()
{
    openWindow();
    QApplication::setActiveWindow(&f->window);
    QVERIFY(QTest::qWaitForWindowActive(&f->window));
    xtbFolder = workingDir->path() + QStringLiteral("/xtb-bin");
}

void TestShortcuts::cleanup()
{
    QFile::remove(xtbFolder + QStringLiteral("/hold"));
    killDescendants();
    closeWindow();
    reapChildren();
}

void TestShortcuts::focusOn(const QString &name)
{
    auto *widget = f->window.findChild<QWidget *>(name);
    QVERIFY(widget);
    widget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

// A key pressed where the focus is, as the keyboard does.
void TestShortcuts::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &f->window, key, modifiers);
}

// A stand-in xtb chosen as the xtb folder, the water structure picked, and the
// settings loaded: all that RUN JOB needs.
void TestShortcuts::prepareJob()
{
    QVERIFY(writeStandIn(xtbFolder, recorder));
    QVERIFY(writeFile(QStringLiteral("settings.ini"),
                      "[General]\nxtb_path=" + QFile::encodeName(xtbFolder) + "\n"));
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QVERIFY(!f->ui.lineEdit_2->text().isEmpty());
}

void TestShortcuts::ctrlOLoadsStructures_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("focus on the structure list") << "listWidget";
    QTest::newRow("focus in the Input file editor") << "textEdit_5";
    QTest::newRow("focus in the Job name field") << "lineEdit";
    QTest::newRow("focus on a settings selector") << "comboBox_2";
}

void TestShortcuts::ctrlOLoadsStructures()
{
    QFETCH(QString, focus);
    focusOn(focus);
    f->dialogs.nextFileNames << QStringList{"/m/b.xyz", "/m/coord"};
    press(Qt::Key_O, Qt::ControlModifier);

    QCOMPARE(f->dialogs.captions, QStringList{"Select one or more files"});
    QCOMPARE(f->dialogs.filters, QStringList{"XYZ files (*.xyz);;Coord file (coord)"});
    QCOMPARE(rows(f->ui.listWidget), (QStringList{"/m/b.xyz", "/m/coord"}));
    QCOMPARE(f->ui.textEdit_5->toPlainText(), QString());
    QCOMPARE(f->ui.lineEdit->text(), QStringLiteral("job_1"));
    QCOMPARE(output->text(), QByteArray());
}

void TestShortcuts::deleteRemovesTheCurrentStructureOnlyFromTheList()
{
    f->dialogs.nextFileNames << QStringList{"/m/a.xyz", "/m/b.xyz", "/m/c.xyz"};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    f->ui.listWidget->setFocus();
    f->ui.listWidget->setCurrentRow(1);
    press(Qt::Key_Delete);
    QCOMPARE(rows(f->ui.listWidget), (QStringList{"/m/a.xyz", "/m/c.xyz"}));

    // Elsewhere it removes no structure: on a selector nothing, in a text field it
    // deletes a character, as ever.
    focusOn(QStringLiteral("comboBox_2"));
    press(Qt::Key_Delete);
    QCOMPARE(rows(f->ui.listWidget), (QStringList{"/m/a.xyz", "/m/c.xyz"}));
    focusOn(QStringLiteral("lineEdit"));
    f->ui.lineEdit->setCursorPosition(0);
    press(Qt::Key_Delete);
    QCOMPARE(f->ui.lineEdit->text(), QStringLiteral("ob_1"));
    QCOMPARE(rows(f->ui.listWidget), (QStringList{"/m/a.xyz", "/m/c.xyz"}));

    // With no current structure it does nothing, like the button.
    f->ui.listWidget->setCurrentItem(nullptr);
    f->ui.listWidget->setFocus();
    press(Qt::Key_Delete);
    QCOMPARE(rows(f->ui.listWidget), (QStringList{"/m/a.xyz", "/m/c.xyz"}));
    QCOMPARE(output->text(), QByteArray());
}

void TestShortcuts::ctrlLLoadsSettingsAsTheButtonDoes()
{
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    f->ui.checkBox_27->setChecked(true); // "Spin population": a control input is made too
    focusOn(QStringLiteral("lineEdit"));
    press(Qt::Key_L, Qt::ControlModifier);
    const QString command = f->ui.lineEdit_2->text();
    const QString input = f->ui.textEdit_5->toPlainText();
    const QByteArray saved = readFile(QStringLiteral("input.inp"));
    const QByteArray printed = output->text();
    QCOMPARE(command, QStringLiteral(" --gfn 2 water.xyz --input input.inp > job_1.out"));
    QCOMPARE(input, QStringLiteral("$write\n    spin population=true\n$end\n"));

    f->ui.lineEdit_2->clear();
    f->ui.textEdit_5->clear();
    QVERIFY(QFile::remove(QStringLiteral("input.inp")) || saved == "<no file>");
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    QCOMPARE(command, f->ui.lineEdit_2->text());
    QCOMPARE(input, f->ui.textEdit_5->toPlainText());
    QCOMPARE(saved, readFile(QStringLiteral("input.inp")));
    QCOMPARE(output->text(), printed + printed);
}

void TestShortcuts::ctrlReturnRunsTheJob_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return, focus on the structure list")
        << "listWidget" << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Return, focus in the Input file editor")
        << "textEdit_5" << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Enter of the keypad, focus in the Final command field")
        << "lineEdit_2" << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
}

void TestShortcuts::ctrlReturnRunsTheJob()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    prepareJob();
    const QString input = f->ui.textEdit_5->toPlainText();
    const QString command = f->ui.lineEdit_2->text();
    focusOn(focus);
    press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    const QString jobFolder = workingDir->path() + QStringLiteral("/mol/job_1");
    QCOMPARE(lines(output->text()),
             (QStringList{xtbFolder + QStringLiteral("/xtb ") + command.trimmed(),
                          emitted(QStringLiteral("job_1")), received(QStringLiteral("job_1"))}));
    QVERIFY(readFile(jobFolder + QStringLiteral("/args.txt")).startsWith("--gfn\n2\nwater.xyz\n"));
    // The key went to the shortcut, not into the focused field.
    QCOMPARE(f->ui.textEdit_5->toPlainText(), input);
    QCOMPARE(f->ui.lineEdit_2->text(), command);
}

void TestShortcuts::f1ShowsTheInstructions()
{
    QStringList shown;
    f->dialogs.onModal = [&](QDialog &dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className()) + QLatin1Char('|') +
                     dialog.windowTitle();
    };
    focusOn(QStringLiteral("textEdit_3"));
    press(Qt::Key_F1);
    f->ui.actionInstructions->trigger();
    QCOMPARE(shown, (QStringList{"InstructionsDialog|Instructions for using Tovalin",
                                 "InstructionsDialog|Instructions for using Tovalin"}));
    QCOMPARE(output->text(), QByteArray());
}

void TestShortcuts::ctrlQClosesTheWindowAndTheJobGoesOn()
{
    prepareJob();
    QVERIFY(writeFile(xtbFolder + QStringLiteral("/hold"), ""));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    const pid_t shell = f->ui.process_ids.value(QStringLiteral("job_1"));
    QVERIFY(shell > 0);

    focusOn(QStringLiteral("listWidget"));
    press(Qt::Key_Q, Qt::ControlModifier);
    // Closed as by its close button; in the program that ends the event loop.
    QVERIFY(!f->window.isVisible());
    // The job is not stopped: its shell runs on until the job ends by itself.
    // A stop would end the shell within moments; nothing marks that none was sent, so
    // the shell is watched a while.
    QVERIFY_THROUGHOUT(!hasEnded(shell), 300);
    QVERIFY(QFile::remove(xtbFolder + QStringLiteral("/hold")));
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    QCOMPARE(lines(output->text()).mid(1),
             (QStringList{emitted(QStringLiteral("job_1")), received(QStringLiteral("job_1"))}));
}

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
