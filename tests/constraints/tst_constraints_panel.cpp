// The constraints panel of a structure's window, driven as a chemist drives it, with
// the atoms picked as rows of the table of atoms (the offscreen platform draws
// nothing): its blocks written into the main window's "Input file" in place of those
// it wrote before, the chemist's own lines kept; the one line for a task that takes no
// constraints; what it says once Load settings has composed the input anew; its
// entries kept per structure while windows close and open; and a scan written after
// Load settings and run by RUN JOB with the real xtb.

#include "constraints/control_input_merge.h"
#include "constraints/panel_steps.h"
#include "support/file_access.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/stream_capture.h"

#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace panelsteps;

// Drives the constraints panel through the real widgets and compares what a chemist would see: the
// Input file editor (textEdit_5), the final command (lineEdit_2), the panel's notice and the
// captured output. A typical test opens a structure's window, chooses a task, loads the settings,
// picks atom rows, enters values on the panel and presses its write button. Order matters, because
// loading the settings composes the editor's text anew and drops blocks written earlier. The tests
// share the main window, the working folder and the captures, which are set up before each test
// function or data row and torn down after it. The last test goes on to run a job with xtb and
// reads the files it leaves.
class TestConstraintsPanel : public WindowTest
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesTheDihedralScanAfterLoadSettings();
    void writingAgainReplacesItsBlocksAndKeepsTheChemists();
    void otherTasksGetOneLineAndNothingIsWritten_data();
    void otherTasksGetOneLineAndNothingIsWritten();
    void constraintsOfAnotherStructureAreNotWritten();
    void saysWhenTheInputNoLongerHoldsThem();
    void entriesAreKeptPerStructure();
    void loadSettingsWriteAndRunJobScanWater();

  private:
    // Butane (the last row of "Loaded structures"), selected; its window open.
    StructureViewWindow *openButane();
    void chooseTask(const QString &task);
    // Composes the Input file and the final command from the chosen task, so chooseTask() has to
    // come first and the panel's write after.
    void loadSettings() { QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton); }
    // That scan of butane's dihedral entered on its panel.
    void enterButaneScan(QWidget *panel);

    std::unique_ptr<StderrCapture> errors; // xtb's own messages go there
};

// Runs once before the tests, so an xtb started later inherits the variable and keeps its OpenMP
// work to a single thread.
void TestConstraintsPanel::initTestCase()
{
    // The real run at the end; the other tests need no xtb.
    qputenv("OMP_NUM_THREADS", "1");
}

void TestConstraintsPanel::init()
{
    openWindow();
    // Made after the window and released before closeWindow() in cleanup(), so the stderr capture
    // begins and ends within the window's fixture.
    errors = std::make_unique<StderrCapture>();
}

// QtTest calls this after a failed test too, so a job still running when a wait timed out is ended
// here and cannot reach into the next test.
void TestConstraintsPanel::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    errors.reset();
    closeWindow();
}

// Copies butane into the working folder and loads it from there. A failed check here does not stop
// the test by itself, so callers verify the returned pointer before using it.
StructureViewWindow *TestConstraintsPanel::openButane()
{
    const QString butane = copyButane(workingDir->path());
    // QVERIFY returns without a value when it fails, which a function returning a pointer cannot
    // do; the lambda gives it something to return from. Execution then continues below it.
    [&] { QVERIFY(!butane.isEmpty()); }();
    pickStructure(*f, butane);
    // The structure just picked is the last row, hence count() - 1.
    StructureViewWindow *window = openStructureWindow(*f, f->ui.listWidget->count() - 1);
    [&] {
        // A null window ends the lambda here, before the next check dereferences it.
        QVERIFY(window);
        QVERIFY(!window->view()->drawsIn3D());
    }();
    return window;
}

// Finds the task by its exact text, so the tests do not depend on the order of the combo box. On
// failure the return leaves this helper alone, and the calling test goes on.
void TestConstraintsPanel::chooseTask(const QString &task)
{
    const int index = f->ui.comboBox->findText(task);
    // findText() gives -1 for an unknown text, and setting that index would clear the selection
    // instead of choosing a task.
    QVERIFY2(index >= 0, qPrintable(task));
    f->ui.comboBox->setCurrentIndex(index);
}

// Needs the four atoms picked beforehand. The dihedral's target is 60°, and the scan takes 13
// values from 0° to 360°: with both ends counted they are 360 / 12 = 30° apart.
void TestConstraintsPanel::enterButaneScan(QWidget *panel)
{
    constrainAndScan(panel, "60", "0", "360", "13");
    type(panel, "forceConstantField", "1.0");
}

void TestConstraintsPanel::writesTheDihedralScanAfterLoadSettings()
{
    StructureViewWindow *window = openButane();
    QVERIFY(window);
    chooseTask("Geometrical optimization");
    loadSettings();
    // Taken before the write, to prove below that the panel's section goes in front and the
    // composed text follows unchanged.
    const QString composed = f->ui.textEdit_5->toPlainText();
    clickAtomRows(window, {0, 1, 2, 3});
    // Rows and picked atoms count from 0, while the panel's table and the written blocks count
    // from 1: rows 0 to 3 become atoms 1,2,3,4.
    QCOMPARE(window->view()->atomPick().atoms(), (QVector<int>{0, 1, 2, 3}));
    QWidget *panel = window->constraintsPanel();
    enterButaneScan(panel);
    QCOMPARE(noticeOf(panel),
             QStringLiteral("Not in the Input file yet: Write into control input puts them "
                            "there."));
    click(panel, "writeConstraintsButton");
    QCOMPARE(f->ui.textEdit_5->toPlainText(), QLatin1String(panelSectionStart) + '\n' +
                                                  butaneScanBlocks +
                                                  QLatin1String(panelSectionEnd) + '\n' + composed);
    QCOMPARE(f->ui.lineEdit_2->text(),
             QStringLiteral(" --gfn 2 butane.xyz --input input.inp --opt > job_1.out"));
    QCOMPARE(noticeOf(panel),
             QStringLiteral("In the Input file: RUN JOB runs with these constraints."));
    // Errors are reported on this stream, so empty output means the write was accepted without
    // complaint.
    QCOMPARE(output->text(), QByteArray());
}

// The chemist's own groups and lines stay where they were; the Fix box's unfilled
// template gives way; a second write replaces the first.
void TestConstraintsPanel::writingAgainReplacesItsBlocksAndKeepsTheChemists()
{
    StructureViewWindow *window = openButane();
    QVERIFY(window);
    chooseTask("Optimization + Frequencies");
    f->ui.checkBox_7->setChecked(true); // "Fix", on "atoms"
    loadSettings();
    const QString fixTemplate = QStringLiteral("$fix\n    atoms: \n$end");
    QVERIFY2(f->ui.textEdit_5->toPlainText().contains(fixTemplate),
             qPrintable(f->ui.textEdit_5->toPlainText()));
    const QString own = QStringLiteral("$opt\n   maxcycle=300 # the chemist's\n$end");
    f->ui.textEdit_5->setPlainText(f->ui.textEdit_5->toPlainText() + '\n' + own);
    // The expected tail after both writes: the composed text and the chemist's $opt group, less
    // the unfilled template and its line break.
    QString kept = f->ui.textEdit_5->toPlainText();
    kept.remove(fixTemplate + '\n');

    QWidget *panel = window->constraintsPanel();
    clickAtomRows(window, {0, 1});
    // With the target left empty the panel takes the measured value, which is where the 1.519
    // expected below comes from.
    constrainAndScan(panel, "");
    click(panel, "writeConstraintsButton");
    const QString distance = QStringLiteral("$constrain\n   distance: 1,2,1.519\n$end\n");
    QCOMPARE(f->ui.textEdit_5->toPlainText(), QLatin1String(panelSectionStart) + '\n' + distance +
                                                  QLatin1String(panelSectionEnd) + '\n' + kept);

    // Clicking picked rows again unpicks them; otherwise atoms 1 and 2 would still be picked when
    // the Fix button is pressed.
    clickAtomRows(window, {0, 1}); // let go
    clickAtomRows(window, {5, 6, 7});
    click(panel, "fixAtomsButton");
    click(panel, "writeConstraintsButton");
    // The second write holds both entries in a single section, with $fix ahead of $constrain and
    // one $end closing the two. Rows 5, 6 and 7 are atoms 6, 7 and 8, written as the range 6-8.
    // The same tail as before shows that the first section was replaced, not added to.
    QCOMPARE(f->ui.textEdit_5->toPlainText(),
             QLatin1String(panelSectionStart) +
                 QStringLiteral("\n$fix\n   atoms: 6-8\n$constrain\n   distance: 1,2,1.519\n"
                                "$end\n") +
                 QLatin1String(panelSectionEnd) + '\n' + kept);
    QCOMPARE(f->ui.lineEdit_2->text(),
             QStringLiteral(" --gfn 2 butane.xyz --input input.inp --ohess > job_1.out"));
    QCOMPARE(output->text(), QByteArray());
}

void TestConstraintsPanel::otherTasksGetOneLineAndNothingIsWritten_data()
{
    QTest::addColumn<QString>("task");
    QTest::newRow("single point") << "Single Point Energy calculations";
    QTest::newRow("frequencies") << "Frequency calculations";
    QTest::newRow("dynamics") << "MD simulation";
}

void TestConstraintsPanel::otherTasksGetOneLineAndNothingIsWritten()
{
    QFETCH(QString, task);
    StructureViewWindow *window = openButane();
    QVERIFY(window);
    chooseTask(task);
    loadSettings();
    // The editor and the command are both saved, since a refused write must leave each as it was.
    const QString input = f->ui.textEdit_5->toPlainText();
    const QString command = f->ui.lineEdit_2->text();
    clickAtomRows(window, {0, 1, 2});
    QWidget *panel = window->constraintsPanel();
    constrainAndScan(panel, "");
    click(panel, "writeConstraintsButton");
    // One reason serves two places: the output wraps it in an error line naming the structure's
    // path, the notice ends it with a full stop.
    const QString why = QStringLiteral("constraints and scans act only in an optimization: choose "
                                       "the task \"Geometrical optimization\" or \"Optimization + "
                                       "Frequencies\"");
    QCOMPARE(output->text(), ("Error: the constraints of " + window->path() +
                              " were not written into the Input file: " + why + '\n')
                                 .toUtf8());
    QCOMPARE(f->ui.textEdit_5->toPlainText(), input);
    QCOMPARE(f->ui.lineEdit_2->text(), command);
    QCOMPARE(noticeOf(panel), "Not written into the Input file: " + why + '.');
}

// Atom numbers are one structure's: written for another's job they would name other
// atoms.
void TestConstraintsPanel::constraintsOfAnotherStructureAreNotWritten()
{
    StructureViewWindow *window = openButane();
    QVERIFY(window);
    // Sets the job up for water while butane's window stays open, so the panel and the job now
    // belong to different structures.
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    chooseTask("Geometrical optimization");
    loadSettings();
    const QString input = f->ui.textEdit_5->toPlainText();
    clickAtomRows(window, {0, 1});
    constrainAndScan(window->constraintsPanel(), "1.6");
    click(window->constraintsPanel(), "writeConstraintsButton");
    QCOMPARE(output->text(), ("Error: the constraints of " + window->path() +
                              " were not written into the Input file: they are butane.xyz's, and "
                              "the job is set up for water.xyz: click butane.xyz under \"Loaded "
                              "structures\" first\n")
                                 .toUtf8());
    QCOMPARE(f->ui.textEdit_5->toPlainText(), input);
}

// Follows one panel through its states: refused while there is no command, written, lost to a
// second Load settings, written again, out of date after an edit, and written once more.
void TestConstraintsPanel::saysWhenTheInputNoLongerHoldsThem()
{
    StructureViewWindow *window = openButane();
    QVERIFY(window);
    chooseTask("Geometrical optimization");
    QWidget *panel = window->constraintsPanel();
    clickAtomRows(window, {0, 1, 2});
    constrainAndScan(panel, "");
    // Before Load settings the final command is empty: it runs no optimization yet.
    click(panel, "writeConstraintsButton");
    QCOMPARE(noticeOf(panel),
             QStringLiteral("Not written into the Input file: the final command runs no "
                            "optimization (--opt or --ohess) for the constraints to act in."));
    loadSettings();
    click(panel, "writeConstraintsButton");
    QCOMPARE(noticeOf(panel),
             QStringLiteral("In the Input file: RUN JOB runs with these constraints."));

    loadSettings();
    // The panel's section is gone from the editor altogether, not merely emptied.
    QCOMPARE(panelBlocksIn(f->ui.textEdit_5->toPlainText()), std::nullopt);
    QCOMPARE(noticeOf(panel),
             QStringLiteral("The Input file no longer holds these constraints (Load settings "
                            "writes it anew without them): press Write into control input "
                            "again."));
    click(panel, "writeConstraintsButton");
    QCOMPARE(noticeOf(panel),
             QStringLiteral("In the Input file: RUN JOB runs with these constraints."));
    // Changed on the panel after writing: the editor holds the earlier entries.
    type(panel, "forceConstantField", "0.5");
    QCOMPARE(noticeOf(panel),
             QStringLiteral("Changed since they were written into the Input file: press Write "
                            "into control input again."));
    click(panel, "writeConstraintsButton");
    QVERIFY(f->ui.textEdit_5->toPlainText().contains("force constant=0.5\n"));
    // Exactly one error line for the whole test: the first write was refused, and the later ones
    // went through silently.
    QCOMPARE(lines(output->text()),
             QStringList{"Error: the constraints of " + window->path() +
                         " were not written into the Input file: the final command runs no "
                         "optimization (--opt or --ohess) for the constraints to act in"});
}

void TestConstraintsPanel::entriesAreKeptPerStructure()
{
    StructureViewWindow *window = openButane();
    QVERIFY(window);
    // Copied while the window exists, to identify the reopened one after this one has gone.
    const QString butane = window->path();
    clickAtomRows(window, {0, 1, 2, 3});
    enterButaneScan(window->constraintsPanel());
    const QStringList entries =
        cellRows(part<QTableView>(window->constraintsPanel(), "constraintTable"), " | ");
    QCOMPARE(entries, QStringList{"dihedral | 1,2,3,4 | 60.0° | 0.0° | 360.0° | 13"});
    window->close();
    // Waits for the closed window to go. The search compares pointers without following them, so
    // it holds even once the window is deleted.
    QTRY_VERIFY(!QApplication::topLevelWidgets().contains(window));

    QVERIFY(selectWaterIn(*f, workingDir->path()));
    StructureViewWindow *water = openStructureWindow(*f, 1);
    QVERIFY(water);
    // Butane's entries must not show up in the window of another structure.
    QCOMPARE(part<QTableView>(water->constraintsPanel(), "constraintTable")->model()->rowCount(),
             0);
    window = openStructureWindow(*f, 0);
    QVERIFY(window);
    QCOMPARE(window->path(), butane);
    QCOMPARE(cellRows(part<QTableView>(window->constraintsPanel(), "constraintTable"), " | "),
             entries);
    QCOMPARE(part<QLineEdit>(window->constraintsPanel(), "forceConstantField")->text(),
             QStringLiteral("1.0"));

    // Water's entries written for water's job: butane's panel says the editor holds
    // another's.
    clickItem(f->ui.listWidget, f->ui.listWidget->item(1));
    chooseTask("Geometrical optimization");
    loadSettings();
    clickAtomRows(water, {0});
    click(water->constraintsPanel(), "fixAtomsButton");
    click(water->constraintsPanel(), "writeConstraintsButton");
    QCOMPARE(noticeOf(water->constraintsPanel()),
             QStringLiteral("In the Input file: RUN JOB runs with these constraints."));
    // Butane's entries were not written in this test either, but the editor now holds a section
    // from water's panel, so the notice differs from the "Not in the Input file yet" shown when
    // there is none.
    QCOMPARE(noticeOf(window->constraintsPanel()),
             QStringLiteral("The Input file holds other constraints than these: Write into "
                            "control input puts these in their place."));
    QCOMPARE(output->text(), QByteArray());
}

// Water's H-O-H angle scanned in three steps, written after Load settings and run by
// RUN JOB: xtb reports a relaxed scan of three steps and writes its three frames.
void TestConstraintsPanel::loadSettingsWriteAndRunJobScanWater()
{
    requireSystemXtb();
    defineXtbFolder(*f, QStringLiteral("/usr/bin"));
    QVERIFY(selectWaterIn(*f, workingDir->path()));
    StructureViewWindow *window = openStructureWindow(*f, 0);
    QVERIFY(window);
    QWidget *panel = window->constraintsPanel();
    // The picking order sets the angle: rows 1, 0, 2 give 2,1,3 with atom 1 at the vertex. In row
    // order it would be 1,2,3, an angle at atom 2.
    clickAtomRows(window, {1, 0, 2});
    // An empty target again means the measured value, 104.48°. Three values from 100° to 110° are
    // 100°, 105° and 110°.
    constrainAndScan(panel, "", "100", "110", "3");
    QCOMPARE(cellRows(part<QTableView>(panel, "constraintTable"), " | "),
             QStringList{"angle | 2,1,3 | 104.48° | 100.0° | 110.0° | 3"});
    chooseTask("Geometrical optimization");
    loadSettings();
    click(panel, "writeConstraintsButton");
    QCOMPARE(f->ui.lineEdit_2->text(),
             QStringLiteral(" --gfn 2 water.xyz --input input.inp --opt > job_1.out"));
    QTest::mouseClick(f->ui.pushButton_3, Qt::LeftButton);
    QCOMPARE(rows(f->ui.listWidget_2), QStringList{"job_1"});
    // The job leaves this list when it ends, so an empty list is the signal that its files can be
    // read; the wait allows two minutes.
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 120000);

    const QString folder = workingDir->path() + QStringLiteral("/mol/job_1");
    // The job ran with the editor's text byte for byte, in the local 8-bit encoding.
    QCOMPARE(readFile(folder + "/input.inp"), f->ui.textEdit_5->toPlainText().toLocal8Bit());
    const QByteArray report = readFile(folder + "/job_1.out");
    // xtb repeats the constraint in its report, which shows that it parsed the written block. The
    // plus sign and the point are escaped because both are special in a regular expression.
    QVERIFY2(QString::fromUtf8(report).contains(
                 QRegularExpression(QStringLiteral("constraining angle 2 1 3 to +104\\.48"))),
             report.left(6000).constData());
    QVERIFY(report.contains(" RELAXED SCAN"));
    QVERIFY(report.contains("... step 3 ..."));
    // Together with the line above, this pins the scan to exactly three steps.
    QVERIFY(!report.contains("... step 4 ..."));
    QVERIFY2(errors->text().contains("normal termination of xtb"), errors->text().constData());
    // Each frame in xtb's scan log has its energy in the comment line, so counting these counts
    // the frames.
    QCOMPARE(readFile(folder + "/xtbscan.log").count(" energy: "), 3);
}

QTEST_MAIN(TestConstraintsPanel)
#include "tst_constraints_panel.moc"
