// Studies through the window, as a chemist runs them: an ensemble of eight conformers
// loaded, "Run on all loaded structures…" with at most two jobs at once, the real xtb
// of the system, and the study window's table of relative energies and weights. Bad
// input is refused with one line before anything is written or started.

#include "history/history_table_model.h"
#include "history/job_history_window.h"
#include "job_controls/study_controls.h"
#include "progress/progress_test_support.h"
#include "progress/progress_window.h"
#include "progress/progress_windows.h"
#include "studies/study_dialog.h"
#include "studies/study_file.h"
#include "studies/study_window.h"
#include "support/file_access.h"
#include "support/job_finished_lines.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/stream_capture.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Drives the program's window through the fixture f and judges what comes out: tables, printed
// lines, files and processes. A test prepares structures and settings, queues answers for file
// dialogs and sets onModal, which acts on the study dialog while it is open; only then does it
// trigger the run. The StudyWindow found afterwards gives the model whose records and relative
// energies are checked. One test runs the installed xtb, and three run a shell script steered by
// marker files named after job folders. Results arrive asynchronously, so timed waits stand before
// the checks that need them.
const QString ensembleName = QStringLiteral("butanol-conformers.xyz");
const QString unstableReport = QStringLiteral("xtb-reports/md_unstable_water/job.out");
constexpr int conformers = 8;

QString testData(const QString &name)
{
    return qEnvironmentVariable("TOVALIN_TEST_DATA") + QLatin1Char('/') + name;
}

// xtb's total energy in a report; NaN when it gives none.
double totalEnergy(const QByteArray &report)
{
    // The first matching line counts; the capture takes sign and decimals, so "| TOTAL ENERGY
    // -17.726 Eh" gives -17.726.
    const QRegularExpression line(QStringLiteral(R"(\| TOTAL ENERGY\s+(-?\d+\.\d+) Eh)"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(report));
    return match.hasMatch() ? match.captured(1).toDouble() : qQNaN();
}

// The frame's energy from xtb run on its own, in a folder of its own.
double energyOnItsOwn(const QByteArray &frame, const QString &folder)
{
    // A folder for each run keeps the files xtb writes into its working directory from meeting
    // those of another run.
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/frame.xyz"), frame);
    QProcess xtb;
    xtb.setWorkingDirectory(folder);
    xtb.setProcessChannelMode(QProcess::SeparateChannels);
    // No method is named: xtb then uses GFN2, the same as the study's --gfn 2, so the two energies
    // are comparable.
    xtb.start(QStringLiteral("/usr/bin/xtb"), {QStringLiteral("frame.xyz")});
    if (!xtb.waitForFinished(120000))
        return qQNaN();
    return totalEnergy(xtb.readAllStandardOutput());
}

// The frames of the ensemble as files of their own.
QList<QByteArray> framesOf(const QByteArray &ensemble)
{
    QList<QByteArray> frames;
    const QList<QByteArray> lines = ensemble.split('\n');
    // A frame takes its atom count plus two lines: with 15 atoms the frames start at pieces 0, 17,
    // 34 and so on. The loop ends at the empty piece after the last newline. The ensemble must be
    // complete, since the inner loop relies on the count being right.
    for (int at = 0; at + 1 < lines.size() && !lines[at].trimmed().isEmpty();) {
        const int atoms = lines[at].trimmed().toInt();
        QByteArray frame;
        for (int line = at; line < at + 2 + atoms; ++line)
            frame += lines[line] + '\n';
        frames << frame;
        at += 2 + atoms;
    }
    return frames;
}

// Counts, from /proc, the xtb processes working below a folder, and keeps the most
// seen at once, until stopped.
class XtbCounter
{
  public:
    // The thread starts in the initialiser and polls until the destructor sets done. What it finds
    // is a lower bound: an overlap that begins and ends between two looks at /proc goes uncounted.
    explicit XtbCounter(const QString &folder)
        : watcher([this, folder] {
              while (!done) {
                  int alive = 0;
                  for (const ProcessInfo &process : processTable())
                      if (commandNameOf(process.pid) == "xtb" &&
                          workingDirectoryOf(process.pid).startsWith(folder))
                          ++alive;
                  // Only this thread writes most, so reading it and storing it in two steps loses
                  // nothing; it is atomic because the test thread reads it meanwhile.
                  most = std::max(most.load(), alive);
              }
          })
    {
    }
    ~XtbCounter()
    {
        // The flag must be set before join, or join would wait for ever; and without join,
        // destroying a running std::thread ends the program.
        done = true;
        watcher.join();
    }
    int mostAtOnce() const { return most; }

  private:
    // Members are initialised in the order declared. The thread comes last because it reads done
    // and writes most from its first moment.
    std::atomic<bool> done{false};
    std::atomic<int> most{0};
    std::thread watcher;
};

// Every job of the study has ended and its folder has been read: a job's end is known
// a moment before its results are, and the table compares the energies it has.
bool allResultsIn(const StudyTableModel &table)
{
    for (int row = 0; row < table.rowCount(); ++row)
        if (table.recordAt(row).state != JobState::Ended || table.recordAt(row).summary.isEmpty())
            return false;
    return true;
}

} // namespace

// Qt Test calls init and cleanup around each test and each data row, so every one of them gets a
// window of its own.
class TestStudies : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void anEnsembleIsRankedTwoJobsAtATime();
    void badInputStartsNothing_data();
    void badInputStartsNothing();
    void framesThatDisagreeAreLeftOutWithALine();
    void aFailedJobRunsAgainAndTheStudyReopens();
    void aDynamicsXtbBrokeOffIsNoCompletedJob();
    void stoppingTheStudyEndsRunningAndWaitingJobs();

  private:
    QString mol(const QString &name) const { return workingDir->path() + "/mol/" + name; }
    // The ensemble loaded and selected, xtb's folder set, and "Load settings" pressed.
    void setUpEnsemble();
    StudyControls *studies() const { return f->jobsMenu->studies(); }
    // Six waters as frames of one file, a stand-in for xtb that fails in the folders
    // named in fail/, writes the real report of a dynamics that xtb broke off as
    // unstable in those named in unstable/ and holds in those named in hold/, and the
    // study started two at a time; its window.
    StudyWindow *startWaters();
    // Rows count from 0 and names from 1: marker("fail", 2) is fail/waters_3, the name the script
    // derives from its job folder.
    QString marker(const QString &kind, int row) const
    {
        return workingDir->path() + QStringLiteral("/%1/waters_%2").arg(kind).arg(row + 1);
    }
    QString jobFolder(int row) const
    {
        return mol(QStringLiteral("study_1/waters_%1").arg(row + 1));
    }
};

void TestStudies::init()
{
    openWindow();
}

void TestStudies::cleanup()
{
    // cleanup also runs after a test left early at a failed check, when jobs may still be running.
    // They are killed before the window goes, and reaped before closeWindow.
    killDescendants();
    f.reset();
    reapChildren();
    closeWindow();
}

void TestStudies::setUpEnsemble()
{
    QVERIFY(QDir(workingDir->path()).mkpath(QStringLiteral("mol")));
    // Work goes on in a copy, because the study folder is created beside the structure file.
    QVERIFY(QFile::copy(testData(ensembleName), mol(ensembleName)));
    f->dialogs.nextFolders << QStringLiteral("/usr/bin");
    f->ui.actionDefine_xtb_path->trigger();
    pickStructure(*f, mol(ensembleName));
    QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    // Shows that loading the settings worked. A failed check here returns from this helper only,
    // and the calling test goes on.
    QCOMPARE(f->ui.lineEdit_2->text(), QStringLiteral(" --gfn 2 %1 > job_1.out").arg(ensembleName));
}

void TestStudies::anEnsembleIsRankedTwoJobsAtATime()
{
    if (!QFileInfo(QStringLiteral("/usr/bin/xtb")).isExecutable())
        QSKIP("no xtb in /usr/bin");
    setUpEnsemble();
    const QString studyFolder = mol(QStringLiteral("study_1"));
    QStringList listed;
    QString suggestedName;
    // Runs while the dialog is open. List and name are copied out because they are compared after
    // the dialog has closed; the cast holds as long as the study dialog is the one that opens.
    f->dialogs.onModal = [&](QDialog &dialog) {
        auto &study = static_cast<StudyDialog &>(dialog);
        listed = rows(study.structureList());
        suggestedName = study.nameField()->text();
        study.jobsAtOnceBox()->setValue(2);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    };
    // Started before the key press so that the first jobs are seen too; the folder need not exist
    // yet, as it is only compared with working directories.
    XtbCounter counter(studyFolder);
    QTest::keyClick(&f->window, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);

    QStringList frameLabels;
    for (int frame = 1; frame <= conformers; ++frame)
        frameLabels << QStringLiteral("%1 #%2").arg(ensembleName).arg(frame);
    QCOMPARE(listed, frameLabels);
    QCOMPARE(suggestedName, QStringLiteral("study_1"));

    StudyWindow *window = nullptr;
    QTRY_VERIFY2_WITH_TIMEOUT((window = f->window.findChild<StudyWindow *>()) != nullptr,
                              output->text().constData(), 10000);
    QCOMPARE(window->windowTitle(), QStringLiteral("study_1 — Tovalin"));
    StudyTableModel &table = *window->model();
    QCOMPARE(table.rowCount(), conformers);
    QTRY_COMPARE_WITH_TIMEOUT(table.unfinishedCount(), 0, 300000);
    QVERIFY2(counter.mostAtOnce() <= 2, qPrintable(QString::number(counter.mostAtOnce())));
    // The limit of 2 would also hold for a counter that saw nothing, so at least one xtb must have
    // been seen.
    QVERIFY(counter.mostAtOnce() >= 1);

    // Every job ran once, in its own folder, laid out as a single job's.
    int zeros = 0;
    double weights = 0;
    int lowestRow = -1;
    for (int row = 0; row < conformers; ++row) {
        const JobRecord &job = table.recordAt(row);
        const QString name = QStringLiteral("butanol-conformers_%1").arg(row + 1);
        QCOMPARE(job.request.jobName, name);
        QCOMPARE(job.request.jobFolder, studyFolder + QLatin1Char('/') + name);
        // Each frame is written under its job's name, so the loaded command appears with both file
        // names exchanged: " --gfn 2 butanol-conformers_1.xyz > butanol-conformers_1.out" for row
        // 0.
        QCOMPARE(job.request.finalCommand, QStringLiteral(" --gfn 2 %1.xyz > %1.out").arg(name));
        QVERIFY2(job.outcome && job.outcome->kind == JobOutcome::Completed,
                 qPrintable(job.summary));
        QVERIFY(QFileInfo::exists(job.request.jobFolder + QStringLiteral("/input.inp")));
        const double deltaE = *table.relative().deltaE[row];
        QVERIFY(deltaE >= 0);
        // Exact comparison is right here: the lowest energy minus itself is exactly 0. The count
        // of one zero checked after the loop also shows that no two conformers share the lowest
        // energy.
        if (deltaE == 0) {
            ++zeros;
            lowestRow = row;
        }
        weights += *table.relative().weight[row];
        QCOMPARE(lines(output->text()).count(emitted(name)), 1);
    }
    QCOMPARE(zeros, 1);
    QVERIFY(qAbs(weights - 100) < 1e-9);
    QVERIFY(!table.relative().weightsFromFreeEnergy);
    QVERIFY(window->note().contains(QStringLiteral("Weights from E at 298.15 K.")));
    QVERIFY(lines(output->text())
                .contains(QStringLiteral("Study study_1: 8 jobs in %1, at most 2 jobs at once")
                              .arg(studyFolder)));

    // The lowest is the one xtb finds lowest when each conformer is run on its own.
    const QList<QByteArray> frames = framesOf(readFile(mol(ensembleName)));
    QCOMPARE(frames.size(), conformers);
    int lowestOnItsOwn = -1;
    double lowestEnergy = 0;
    for (int frame = 0; frame < conformers; ++frame) {
        const double energy = energyOnItsOwn(
            frames[frame], workingDir->path() + QStringLiteral("/alone/%1").arg(frame + 1));
        QVERIFY(!qIsNaN(energy));
        // Row and frame number must agree here: the energy in row n is held against frame n run
        // alone, within 1e-9 Eh.
        QVERIFY(qAbs(energy - *table.recordAt(frame).figures.energy) < 1e-9);
        if (lowestOnItsOwn < 0 || energy < lowestEnergy) {
            lowestOnItsOwn = frame;
            lowestEnergy = energy;
        }
    }
    QCOMPARE(lowestRow, lowestOnItsOwn);

    // A warmer look spreads the weights; the lowest keeps the most.
    const double coldWeight = *table.relative().weight[lowestRow];
    // RT rises from about 0.59 to 1.99 kcal/mol, so the same energy gaps cost less weight. Setting
    // the box must recompute the table at once, since the next line reads it without waiting.
    window->temperatureBox()->setValue(1000);
    QVERIFY(*table.relative().weight[lowestRow] < coldWeight);

    // The study file says what ran.
    const Result<Study> recorded = readStudyFile(studyFolder);
    QVERIFY(!errorOf(recorded));
    QCOMPARE(std::get<Study>(recorded).rows.size(), conformers);
    QCOMPARE(std::get<Study>(recorded).atOnce, 2);

    // Exported as a table a spreadsheet reads.
    f->dialogs.nextSaveNames << workingDir->path() + QStringLiteral("/table.csv");
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("exportTableButton")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window->message().startsWith(QStringLiteral("Exported 8 rows")),
                             10000);
    const QList<QByteArray> csv = readFile(workingDir->path() + "/table.csv").split('\n');
    // Header line, eight rows and the empty piece after the last newline make 10.
    QCOMPARE(csv.size(), conformers + 2);
    QVERIFY(csv[1].startsWith(ensembleName.toUtf8() + " #1,butanol-conformers_1,ended,completed,"));
}

void TestStudies::badInputStartsNothing_data()
{
    // The first column names what the test breaks and also selects the check. The second is the
    // whole message for the dialog's own refusals and the start of the printed line for the
    // others; it is empty where a question is asked instead.
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("line");
    QTest::newRow("no structures checked") << "none checked"
                                           << "No structures are checked.";
    QTest::newRow("a name that is no folder name")
        << "bad name"
        << "The study's name must be a folder name: not empty, without \"/\".";
    QTest::newRow("no settings.ini") << "no settings"
                                     << "Error: settings.ini file not found in ";
    QTest::newRow("a study folder kept") << "folder exists"
                                         << "";
    QTest::newRow("a final command for another job name")
        << "edited command"
        << "Error: the final command does not write the report";
}

void TestStudies::badInputStartsNothing()
{
    QFETCH(QString, bad);
    QFETCH(QString, line);
    setUpEnsemble();
    if (bad == QLatin1String("no settings"))
        QVERIFY(QFile::remove(workingDir->path() + QStringLiteral("/settings.ini")));
    if (bad == QLatin1String("folder exists"))
        QVERIFY(QDir().mkpath(mol(QStringLiteral("kept"))) &&
                writeFile(mol(QStringLiteral("kept/result.txt")), "earlier results"));
    // Only the job name changes; the command loaded by setUpEnsemble still writes job_1.out.
    if (bad == QLatin1String("edited command"))
        f->ui.lineEdit->setText(QStringLiteral("another_name"));
    const int printedBefore = int(lines(output->text()).size());

    QString message;
    f->dialogs.onModal = [&](QDialog &dialog) {
        auto &study = static_cast<StudyDialog &>(dialog);
        if (bad == QLatin1String("none checked"))
            for (int row = 0; row < study.structureList()->count(); ++row)
                study.structureList()->item(row)->setCheckState(Qt::Unchecked);
        if (bad == QLatin1String("bad name"))
            study.nameField()->setText(QStringLiteral("a/b"));
        if (bad == QLatin1String("folder exists"))
            study.nameField()->setText(QStringLiteral("kept"));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        // Read after the click and inside the callback, while the dialog still exists; a refusal
        // leaves its text there.
        message = study.message();
    };
    // Taken after the deliberate damage, so the folder "kept" made above belongs to the state that
    // must not change.
    const QStringList before = treeOf(mol(QString()));
    studies()->runOnAllAction()->trigger();
    // Gives queued work a chance to run; a job started late would otherwise slip past the checks
    // below.
    QCoreApplication::processEvents();

    if (bad == QLatin1String("none checked") || bad == QLatin1String("bad name")) {
        QCOMPARE(message, line);
    } else if (bad == QLatin1String("folder exists")) {
        QCOMPARE(f->dialogs.questions.size(), 1);
        QVERIFY(f->dialogs.questions.first().startsWith(
            QStringLiteral("Warning|The folder for this study already exists")));
        QCOMPARE(readFile(mol(QStringLiteral("kept/result.txt"))), QByteArray("earlier results"));
    } else {
        const QStringList printed = lines(output->text()).mid(printedBefore);
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed.first().startsWith(line), qPrintable(printed.first()));
    }
    QCOMPARE(treeOf(mol(QString())), before);
    QVERIFY(f->ui.jobModel->ids().isEmpty());
    QVERIFY(!f->window.findChild<StudyWindow *>());
}

void TestStudies::framesThatDisagreeAreLeftOutWithALine()
{
    setUpEnsemble();
    QVERIFY(writeFile(mol(QStringLiteral("mixed.xyz")),
                      "3\nwater\nO 0 0 0\nH 0.76 0.59 0\nH -0.76 0.59 0\n"
                      "2\nnot water\nH 0 0 0\nH 0.74 0 0\n"));
    f->dialogs.nextFileNames << QStringList{mol(QStringLiteral("mixed.xyz"))};
    QTest::mouseClick(f->ui.pushButton, Qt::LeftButton);
    const int printedBefore = int(lines(output->text()).size());

    QStringList listed;
    QList<bool> enabled;
    f->dialogs.onModal = [&](QDialog &dialog) {
        auto &study = static_cast<StudyDialog &>(dialog);
        // The callback only reads the list and presses nothing, so no job may start even with
        // eight good frames on offer.
        listed = rows(study.structureList());
        for (int row = 0; row < study.structureList()->count(); ++row)
            enabled << bool(study.structureList()->item(row)->flags() & Qt::ItemIsEnabled);
    };
    studies()->runOnAllAction()->trigger();
    const QString why = QStringLiteral("frame 2 has 2 atoms where frame 1 has 3");
    QCOMPARE(lines(output->text()).mid(printedBefore),
             QStringList{QStringLiteral("Error: left out of the study: %1: %2")
                             .arg(mol(QStringLiteral("mixed.xyz")), why)});
    // The refused file takes one row, whatever its frames: 8 conformers + 1.
    QCOMPARE(listed.size(), conformers + 1);
    QCOMPARE(listed.last(), mol(QStringLiteral("mixed.xyz")) + QStringLiteral(" (left out: ") +
                                why + QLatin1Char(')'));
    QVERIFY(!enabled.last());
    QVERIFY(f->ui.jobModel->ids().isEmpty());
}

StudyWindow *TestStudies::startWaters()
{
    const QString here = workingDir->path();
    // The script takes the job's folder name as its key. It logs the run first, so failed and held
    // runs leave a line too, then looks for fail, unstable and hold in that order. A held run
    // checks every 0.02 s until its marker is gone. Otherwise it prints an energy whose last digit
    // is the part after the last underscore: waters_3 gives -17.723 Eh, so waters_6 is lowest.
    const QByteArray standIn = "name=$(basename \"$PWD\")\n"
                               "echo run >> runs.log\n"
                               "if [ -e '" +
                               QFile::encodeName(here) +
                               "/fail/'$name ]; then exit 1; fi\n"
                               "if [ -e '" +
                               QFile::encodeName(here) + "/unstable/'$name ]; then cat '" +
                               QFile::encodeName(testData(unstableReport)) +
                               "'; exit 0; fi\n"
                               "while [ -e '" +
                               QFile::encodeName(here) +
                               "/hold/'$name ]; do sleep 0.02; done\n"
                               "printf '          | TOTAL ENERGY              -17.72%s Eh   |\\n' "
                               "\"${name##*_}\"\n"
                               "echo ' * finished run on 2026/12/15 at 12:00:00.000'\n";
    // QVERIFY returns without a value, which a function returning a pointer cannot do, so the
    // checks sit in a lambda called on the spot. A failure leaves only the lambda; the test is
    // marked failed and startWaters goes on.
    [&] {
        QVERIFY(writeStandIn(here + QStringLiteral("/xtb-bin"), standIn));
        QVERIFY(writeFile(here + QStringLiteral("/settings.ini"),
                          "[General]\nxtb_path=" + QFile::encodeName(here) + "/xtb-bin\n"));
        QVERIFY(QDir(here).mkpath(QStringLiteral("mol")));
        QByteArray waters;
        for (int frame = 1; frame <= 6; ++frame)
            waters += "3\nwater\nO 0 0 0\nH 0.76 0.59 0\nH -0.76 0.5" + QByteArray::number(frame) +
                      " 0\n";
        QVERIFY(writeFile(mol(QStringLiteral("waters.xyz")), waters));
        pickStructure(*f, mol(QStringLiteral("waters.xyz")));
        QTest::mouseClick(f->ui.pushButton_2, Qt::LeftButton);
    }();
    f->dialogs.onModal = [](QDialog &dialog) {
        static_cast<StudyDialog &>(dialog).jobsAtOnceBox()->setValue(2);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    };
    studies()->runOnAllAction()->trigger();
    StudyWindow *window = nullptr;
    // qWaitFor reports by its result instead of returning from the function; null tells the caller
    // that no window came, so it has to check before use.
    if (!QTest::qWaitFor([&] { return (window = f->window.findChild<StudyWindow *>()) != nullptr; },
                         10000))
        return nullptr;
    return window;
}

void TestStudies::aFailedJobRunsAgainAndTheStudyReopens()
{
    QVERIFY(QDir(workingDir->path()).mkpath(QStringLiteral("fail")));
    // The marker has to be in place before startWaters, which starts the jobs. Row 2 is waters_3.
    QVERIFY(writeFile(marker(QStringLiteral("fail"), 2), ""));
    StudyWindow *window = startWaters();
    QVERIFY(window);
    StudyTableModel &table = *window->model();
    QTRY_VERIFY_WITH_TIMEOUT(allResultsIn(table), 30000);
    QCOMPARE(table.failedRows(), QVector<int>{2});
    QCOMPARE(table.index(2, StudyTableModel::Outcome).data().toString(),
             QStringLiteral("failed with exit status 1"));
    QVERIFY(!table.relative().deltaE[2] && !table.relative().weight[2]);
    QVERIFY(window->note().startsWith(
        QStringLiteral("1 failed job is left out of ΔE and the weights.")));
    // The lowest is the last: -17.726 Eh.
    QCOMPARE(*table.relative().deltaE[5], 0.0);
    // waters_1 has -17.721 Eh, 0.005 above waters_6: 3.14 kcal/mol.
    QCOMPARE(table.index(0, StudyTableModel::DeltaE).data().toString(),
             QString::number(0.005 * 627.5094740631, 'f', 2));

    // Run again once the cause is gone: only the failed job runs, and completes.
    QVERIFY(QFile::remove(marker(QStringLiteral("fail"), 2)));
    auto *again = window->findChild<QPushButton *>(QStringLiteral("runFailedButton"));
    QVERIFY(again->isEnabled());
    QTest::mouseClick(again, Qt::LeftButton);
    // Both conditions are needed: right after the click unfinishedCount may still be 0 from
    // before, and a job under way again need not be listed as failed.
    QTRY_VERIFY_WITH_TIMEOUT(table.failedRows().isEmpty() && table.unfinishedCount() == 0, 30000);
    // One line for each start: two for the failed job, and still one for a job that had completed.
    QCOMPARE(readFile(jobFolder(2) + QStringLiteral("/runs.log")), QByteArray("run\nrun\n"));
    QCOMPARE(readFile(jobFolder(0) + QStringLiteral("/runs.log")), QByteArray("run\n"));
    QVERIFY(!again->isEnabled());
    QVERIFY(
        lines(output->text()).contains(QStringLiteral("Study study_1: 1 failed job runs again")));

    // A double click on a row opens the job's progress window.
    window->table()->doubleClicked(table.index(1, 0));
    QVERIFY(f->jobsMenu->progressWindows()->find(table.recordAt(1).request.id));

    // Closed, the study opens again from Jobs > Studies, as the history has it.
    window->close();
    QTRY_VERIFY(!f->window.findChild<StudyWindow *>());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The signal is sent at each try, so that a menu filled when it is about to show gives
            // a fresh label.
            emit studies()->studiesMenu()->aboutToShow();
            return studies()->studiesMenu()->actions().first()->text() ==
                   QStringLiteral("study_1 (6 jobs, 6 ended) — %1").arg(mol(QString()).chopped(1));
        }(),
        10000);
    studies()->studiesMenu()->actions().first()->trigger();
    StudyWindow *reopened = f->window.findChild<StudyWindow *>();
    QVERIFY(reopened);
    QCOMPARE(reopened->model()->unfinishedCount(), 0);
    QVERIFY(reopened->model()->failedRows().isEmpty());
    QCOMPARE(*reopened->model()->relative().deltaE[5], 0.0);

    // The history lists the study's jobs on their own and opens their study.
    f->jobsMenu->jobHistoryAction()->trigger();
    JobHistoryWindow *history = f->jobsMenu->historyWindow();
    auto *studyFilter = history->findChild<QComboBox *>(QStringLiteral("studyFilter"));
    QCOMPARE(studyFilter->count(), 2);
    QVERIFY(studyFilter->itemText(1).startsWith(QStringLiteral("Study study_1 (6 jobs)")));
    studyFilter->setCurrentIndex(1);
    QCOMPARE(history->table()->model()->rowCount(), 6);
    history->table()->selectRow(0);
    // Closed first, so that a study window found at the end can only be one the button opened.
    reopened->close();
    QTRY_VERIFY(!f->window.findChild<StudyWindow *>());
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("openStudyButton")),
                      Qt::LeftButton);
    QVERIFY(f->window.findChild<StudyWindow *>());
}

// xtb ends a dynamics it broke off as unstable with a finished report and exit status
// 0: the job is no completed one in the study's table, its progress window and the
// history, and the study leaves it out of ΔE and the weights as it does a failed one.
void TestStudies::aDynamicsXtbBrokeOffIsNoCompletedJob()
{
    QVERIFY(QDir(workingDir->path()).mkpath(QStringLiteral("unstable")));
    QVERIFY(writeFile(marker(QStringLiteral("unstable"), 2), ""));
    StudyWindow *window = startWaters();
    QVERIFY(window);
    StudyTableModel &table = *window->model();
    QTRY_VERIFY_WITH_TIMEOUT(allResultsIn(table), 30000);
    // One text for all three places: the table, the progress window and the history must word the
    // outcome alike.
    const QString said = QStringLiteral("MD unstable: ended at 0.0 of 1.0 ps");
    QCOMPARE(table.failedRows(), QVector<int>{2});
    QCOMPARE(table.index(2, StudyTableModel::Outcome).data().toString(), said);
    // Its energy, the starting geometry's (-5.07 Eh), would be the lowest by far.
    QVERIFY(!table.relative().deltaE[2] && !table.relative().weight[2]);
    QCOMPARE(*table.relative().deltaE[5], 0.0);
    QVERIFY(window->note().startsWith(
        QStringLiteral("1 failed job is left out of ΔE and the weights.")));

    window->table()->doubleClicked(table.index(2, 0));
    const JobProgressWindow *progress =
        f->jobsMenu->progressWindows()->find(table.recordAt(2).request.id);
    QVERIFY(progress);
    QTRY_COMPARE(progresstest::outcomeLine(progress), QStringLiteral("waters_3: ") + said);

    f->jobsMenu->jobHistoryAction()->trigger();
    const QAbstractItemModel *history = f->jobsMenu->historyWindow()->table()->model();
    // An absent job gives an empty string, so the wait below goes on until the history lists it.
    const auto outcomeOf = [history](const QString &name) {
        for (int row = 0; row < history->rowCount(); ++row)
            if (history->index(row, HistoryTableModel::Name).data().toString() == name)
                return history->index(row, HistoryTableModel::Outcome).data().toString();
        return QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(outcomeOf(QStringLiteral("waters_3")), said, 10000);
    QCOMPARE(outcomeOf(QStringLiteral("waters_2")), QStringLiteral("completed"));
}

void TestStudies::stoppingTheStudyEndsRunningAndWaitingJobs()
{
    QVERIFY(QDir(workingDir->path()).mkpath(QStringLiteral("hold")));
    // All six are held before the start: two jobs run until they are stopped, and the other four
    // cannot get a turn by themselves.
    for (int row = 0; row < 6; ++row)
        QVERIFY(writeFile(marker(QStringLiteral("hold"), row), ""));
    StudyWindow *window = startWaters();
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 2, 10000);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("stopStudyButton")),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window->model()->unfinishedCount(), 0, 20000);
    // Waiting jobs get the same outcome as running ones. The outcome is dereferenced directly,
    // which relies on the wait above: with no job unfinished, each must have one.
    for (int row = 0; row < 6; ++row)
        QCOMPARE(window->model()->recordAt(row).outcome->kind, JobOutcome::StoppedByUser);
    // runs.log is the first thing the script writes, so its absence shows that the four waiting
    // jobs were not started.
    for (int row = 2; row < 6; ++row)
        QVERIFY(!QFileInfo::exists(jobFolder(row) + QStringLiteral("/runs.log")));
    WAIT_UNTIL_NO_JOB_IS_LISTED();
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("stopStudyButton"))->isEnabled());
}

QTEST_MAIN(TestStudies)
#include "tst_studies.moc"
