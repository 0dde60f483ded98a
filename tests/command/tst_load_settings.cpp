/*
 * Drives the real window: sets its controls, clicks the button and compares the command field, the
 * editor and the file input.inp in the current folder. Settings are named by the same short keys
 * as in the builder tests, and each key leads to a widget through its object name. One test looks
 * at readSettings() by itself; the others go through the click and check what it leaves behind,
 * including after repeated clicks and when the file cannot be written. The window and the captured
 * output come from the WindowTest base class.
 */
#include "command/settings_snapshot.h"
#include "support/setting_keys.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QtTest>

#include <memory>

class TestLoadSettings : public WindowTest
{
    Q_OBJECT
  private slots:
    // Qt Test calls init() and cleanup() by name around each test function and, for a table,
    // around each row, so a row starts with a newly opened window.
    void init();
    void cleanup();

    void readsEveryControlWhateverItsEnabledState();
    void pressFillsEditorFileAndCommand_data();
    void pressFillsEditorFileAndCommand();
    void emptyInputLeavesAnEarlierFileAlone();
    void pressReplacesHandEditsAndRepeatsExactly();
    void unwritableInputFileIsReportedAndTheCommandStillSet();

  private:
    void set(const QString &setting);
    // The click is delivered before mouseClick() returns, so the tests can look at the results
    // straight away.
    void press() { QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton); }
    QByteArray inputFile() const;
};

void TestLoadSettings::init()
{
    openWindow();
}

void TestLoadSettings::cleanup()
{
    closeWindow();
}

// Sets a control the way a user leaves it: an item chosen, a text typed, a box ticked;
// "pick=<fixture>" loads a structure of tests/data and clicks it.
void TestLoadSettings::set(const QString &setting)
{
    // The first "=" splits the setting: "charge=-1" gives the key charge and the value -1. Without
    // one, as in "fix", the whole text is the key and the value stays null.
    const int equals = setting.indexOf(QLatin1Char('='));
    const QString key = equals < 0 ? setting : setting.left(equals);
    const QString value = equals < 0 ? QString() : setting.mid(equals + 1);
    if (key == QLatin1String("pick")) {
        // The file name must be queued before the click, because the click is what asks for it.
        // The structure just loaded is then taken to be the last entry of the list.
        f->dialogs.nextFileNames << QStringList{qEnvironmentVariable("TOVALIN_TEST_DATA") + '/' +
                                                value};
        QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
        clickItem(f->ui.listWidget, f->ui.listWidget->item(f->ui.listWidget->count() - 1));
        return;
    }
    QWidget *widget =
        f->window.findChild<QWidget *>(QString::fromLatin1(settingKey(key).objectName));
    QVERIFY(widget);
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // findText() gives -1 for a text the list does not have, and setting that index would
        // silently clear the selection; the check names the wrong setting instead.
        QVERIFY2(combo->findText(value) >= 0, qPrintable(setting));
        combo->setCurrentIndex(combo->findText(value));
    } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        field->setText(value);
    } else {
        // Any value but "false" ticks the box, so a bare key ticks it and "spinpop=false" clears
        // it.
        qobject_cast<QCheckBox *>(widget)->setChecked(value != QLatin1String("false"));
    }
}

QByteArray TestLoadSettings::inputFile() const
{
    QFile file(QStringLiteral("input.inp"));
    // The marker keeps a file that cannot be opened apart from an empty one, which would give an
    // empty array.
    if (!file.open(QIODevice::ReadOnly))
        return "<no file>";
    return file.readAll();
}

void TestLoadSettings::readsEveryControlWhateverItsEnabledState()
{
    // Compares two snapshots field by field through the text each setting shows, and prints the
    // key of the first one that differs, since a plain false would not tell which control was
    // misread.
    const auto same = [](const SettingsSnapshot &a, const SettingsSnapshot &b) {
        for (const SettingField &k : settingFields()) {
            if (k.shownText(a) != k.shownText(b)) {
                qWarning("setting %s differs", k.key);
                return false;
            }
        }
        return true;
    };
    // A newly opened window has to read the same as a default-constructed snapshot; the builder
    // tests start from defaults without a window.
    QVERIFY(same(f->ui.readSettings(), SettingsSnapshot()));

    // Every control away from its default, most of them inside disabled frames.
    SettingsSnapshot expected;
    for (const SettingField &k : settingFields()) {
        QWidget *widget = f->window.findChild<QWidget *>(QString::fromLatin1(k.objectName));
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // Goes to the last item from the first one, and to the first from anywhere else: with
            // four items, 0 becomes 3 and 2 becomes 0.
            const int other = combo->currentIndex() == 0 ? combo->count() - 1 : 0;
            combo->setCurrentIndex(other);
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            // The blanks at both ends show that reading does not trim; the accuracy check below
            // expects them back.
            field->setText(QStringLiteral(" %1 value ").arg(QLatin1String(k.key)));
        } else if (!QLatin1String(k.key).startsWith(QLatin1String("fix"))) {
            // Boxes whose key starts with "fix" are not ticked here. The next loop records
            // whatever they show, and the test checks below that the constrain box stayed on.
            qobject_cast<QCheckBox *>(widget)->setChecked(true);
        }
    }
    // The charge handler refilled the unpaired-electron list; read what it shows now.
    for (const SettingField &k : settingFields()) {
        QWidget *widget = f->window.findChild<QWidget *>(QString::fromLatin1(k.objectName));
        QString shown;
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            shown = combo->currentText();
        else if (auto *field = qobject_cast<QLineEdit *>(widget))
            shown = field->text();
        else
            shown = qobject_cast<QCheckBox *>(widget)->isChecked() ? "true" : "false";
        // Fills the expected snapshot from the widgets themselves. This must wait until all
        // changes are made, because changing one control can alter another; false means the
        // setting did not accept the shown text.
        QVERIFY2(k.setFromShownText(expected, shown), k.key);
    }
    // Without a disabled frame at this point the test would not cover what its name promises.
    QVERIFY(!f->ui.frame_4->isEnabled());
    QCOMPARE(expected.accuracy, QStringLiteral(" acc value "));
    QVERIFY(expected.constrain);
    QVERIFY(same(f->ui.readSettings(), expected));
}

void TestLoadSettings::pressFillsEditorFileAndCommand_data()
{
    // The input column holds the lines of the control input; an empty list stands for an empty
    // editor and no file.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("input");

    QTest::newRow("defaults") << QStringList{"structure=water.xyz"}
                              << " --gfn 2 water.xyz > job_1.out" << QStringList{};
    // Order matters, as the settings are applied one after another: charge comes before uhf
    // because a new charge refills the list of unpaired electrons, and structure comes after pick
    // so that its name replaces the picked one in the command.
    QTest::newRow("optimization of an anion")
        << QStringList{"task=Geometrical optimization",
                       "level=tight",
                       "cycles=500",
                       "engine=FIRE",
                       "fix",
                       "spinpol",
                       "pick=water.xyz",
                       "charge=-1",
                       "uhf=1",
                       "solvent?",
                       "grad",
                       "dipole",
                       "cpus=4",
                       "structure=anion.xyz",
                       "job=opt_anion"}
        << " --gfn 2 --spinpol --tblite anion.xyz --chrg -1 --uhf 1 --alpb Water --grad --dipole "
           "--input input.inp --opt tight --cycles 500 > opt_anion.out --parallel 4"
        << QStringList{"$opt", "    engine=inertial", "$end", "$fix", "    atoms: ", "$end"};
    // The accuracy of 0.5 goes to the command line as --acc, while sccacc in the $md block is a
    // setting of its own and keeps 2.0.
    QTest::newRow("MD of a peptide with the force field")
        << QStringList{"task=MD simulation",    "preopt=Yes", "method=GFN-FF", "acc=0.5", "cpus=8",
                       "structure=peptide.xyz", "job=md_run"}
        << " --gfnff peptide.xyz --acc 0.5 --input input.inp --omd > md_run.out --parallel 8"
        << QStringList{"$md",         "    temp=298.15", "    time=1000",     "    dump=1000",
                       "    step=2",  "    velo=false",  "    nvt=true",      "    hmass=4",
                       "    shake=2", "    sccacc=2.0",  "    restart=false", "$end"};
    // Nothing in this row switches the group on; the tick alone is enough for the $write block,
    // and the block brings in --input.
    QTest::newRow("spin population left on after its group was switched off")
        << QStringList{"structure=water.xyz", "spinpop"}
        << " --gfn 2 water.xyz --input input.inp > job_1.out"
        << QStringList{"$write", "    spin population=true", "$end"};
}

void TestLoadSettings::pressFillsEditorFileAndCommand()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, command);
    QFETCH(QStringList, input);
    for (const QString &setting : settings)
        set(setting);
    press();
    QCOMPARE(f->ui.lineEdit_2->text(), command);
    // The editor shows the composed text; the file holds it without the last line feed.
    const QString text = input.join(QLatin1Char('\n'));
    QCOMPARE(f->ui.textEdit_5->toPlainText(), input.isEmpty() ? QString() : text + '\n');
    QCOMPARE(inputFile(), input.isEmpty() ? QByteArray("<no file>") : text.toUtf8());
    // A successful press prints nothing.
    QCOMPARE(output->text(), QByteArray());
}

void TestLoadSettings::emptyInputLeavesAnEarlierFileAlone()
{
    set(QStringLiteral("spinpop"));
    press();
    QCOMPARE(inputFile(), QByteArray("$write\n    spin population=true\n$end"));
    set(QStringLiteral("spinpop=false"));
    // With no control input the second press clears the editor and drops --input from the command,
    // but neither rewrites nor deletes input.inp, so the text of the first press is still there.
    press();
    QCOMPARE(f->ui.textEdit_5->toPlainText(), QString());
    QCOMPARE(f->ui.lineEdit_2->text(), QStringLiteral(" --gfn 2 > job_1.out"));
    QCOMPARE(inputFile(), QByteArray("$write\n    spin population=true\n$end"));
}

void TestLoadSettings::pressReplacesHandEditsAndRepeatsExactly()
{
    set(QStringLiteral("task=MD simulation"));
    // Text typed into either field is not merged: a press builds both again from the controls, so
    // the $chrg block has to vanish.
    f->ui.textEdit_5->setPlainText(QStringLiteral("$chrg\n    1\n$end"));
    f->ui.lineEdit_2->setText(QStringLiteral("typed by hand"));
    press();
    const QString editor = f->ui.textEdit_5->toPlainText();
    const QString command = f->ui.lineEdit_2->text();
    QVERIFY(editor.startsWith(QLatin1String("$md\n")));
    QVERIFY(!editor.contains(QLatin1String("$chrg")));
    // A second press with unchanged controls must give identical text, which shows that nothing is
    // appended to the earlier result.
    press();
    QCOMPARE(f->ui.textEdit_5->toPlainText(), editor);
    QCOMPARE(f->ui.lineEdit_2->text(), command);

    set(QStringLiteral("job=run2"));
    press();
    QVERIFY(f->ui.lineEdit_2->text().endsWith(QLatin1String("> run2.out")));
}

// A folder named input.inp cannot be replaced by the file, even by root.
void TestLoadSettings::unwritableInputFileIsReportedAndTheCommandStillSet()
{
    // The folder has to exist before the press, so that writing the file fails.
    QVERIFY(QDir().mkdir(QStringLiteral("input.inp")));
    set(QStringLiteral("spinpop"));
    press();
    QCOMPARE(f->ui.textEdit_5->toPlainText(),
             QStringLiteral("$write\n    spin population=true\n$end\n"));
    // The failure does not change the command: it still names input.inp, because the flag depends
    // on the composed text and not on the outcome of the write.
    QCOMPARE(f->ui.lineEdit_2->text(), QStringLiteral(" --gfn 2 --input input.inp > job_1.out"));
    const QByteArray printed = output->text();
    // The reason after the colon is left unchecked; the checks below require exactly one line,
    // ended by a line feed.
    QVERIFY2(printed.startsWith("Error: could not write input.inp: "), printed.constData());
    QVERIFY(printed.endsWith('\n'));
    QCOMPARE(printed.count('\n'), 1);
    QVERIFY(QFileInfo(QStringLiteral("input.inp")).isDir());
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestLoadSettings)
#include "tst_load_settings.moc"
