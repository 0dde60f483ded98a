// The "Thermochemistry" tab of progress windows opened on copies of real job folders:
// the report's values at 298.15 K, "Compute" at three temperatures through the real
// xtb (/usr/bin/xtb) with the job folder left as it was, the table exported; the tab
// disabled for a job without thermochemistry; a missing xtb or Hessian one line in
// the tab; and a stuck xtb stopped when the window closes.

#include "jobs/job_model.h"
#include "progress/progress_test_support.h"
#include "progress/progress_window.h"
#include "progress/progress_windows.h"
#include "progress/thermo_table.h"
#include "results/report_reader.h"
#include "support/file_access.h"
#include "support/job_in_window.h"
#include "support/leftover_processes.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/window_fixture.h"
#include "support/xtb_runs.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

using namespace progresstest;

namespace {

// Finds the table by object name, at any depth. Renaming it in the window makes this null, and the
// tests that use it fail with it.
QTableWidget *thermoTable(const QWidget *progress)
{
    return progress->findChild<QTableWidget *>(QStringLiteral("jobThermoTable"));
}

// The cells of each row, joined by "|".
QStringList thermoRows(const QWidget *progress)
{
    // Each cell needs an item, because item() gives null for a cell that was never set.
    const QTableWidget *table = thermoTable(progress);
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// One label carries the progress text, the errors and the results, so a test sees only the latest
// message.
QString thermoMessage(const QWidget *progress)
{
    return progress->findChild<QLabel *>(QStringLiteral("thermoMessageLabel"))->text();
}

// setText() replaces what the field held. It emits textChanged but not textEdited, so it does not
// look like typing to a slot on the latter.
void typeInto(const QWidget *progress, const char *field, const QString &text)
{
    progress->findChild<QLineEdit *>(QLatin1String(field))->setText(text);
}

} // namespace

// Works through the widgets of a progress window: openJobOf() copies a stored run and opens it,
// then the tests fill fields, click buttons and read the table and the message label. Computing
// goes on after the click returns, so its results are waited for with the QTRY macros.
class TestThermoTab : public WindowTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportValuesThenComputedTemperatures();
    void disabledForAJobWithoutThermochemistry();
    void missingXtbOrHessianIsOneLine_data();
    void missingXtbOrHessianIsOneLine();
    void closingTheWindowStopsAStuckXtb();

  private:
    // A copy of the run's folder as the job folder <working dir>/mol/<name>, opened in
    // its progress window as the job history opens a job of an earlier run.
    QWidget *openJobOf(const QString &run, const QString &name);
    void useXtbIn(const QString &folder)
    {
        // The relative path means that the current directory has to be the one the window takes
        // its settings from. init() therefore calls this after openWindow().
        QVERIFY(writeFile(QStringLiteral("settings.ini"),
                          "[General]\nxtb_path=" + QFile::encodeName(folder) + "\n"));
    }
    QString jobFolder(const QString &name) const
    {
        return workingDir->path() + QStringLiteral("/mol/") + name;
    }
};

void TestThermoTab::initTestCase()
{
    requireSystemXtb();
}

void TestThermoTab::init()
{
    openWindow();
    useXtbIn(QStringLiteral("/usr/bin"));
}

void TestThermoTab::cleanup()
{
    killDescendants();
    f.reset();
    reapChildren();
    closeWindow();
}

QWidget *TestThermoTab::openJobOf(const QString &run, const QString &name)
{
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = name;
    job.request.jobFolder = jobFolder(name);
    job.request.structurePath = workingDir->path() + QStringLiteral("/mol/ethanol.xyz");
    job.state = JobState::Ended;
    // The files have to be in place before the window opens on them. A failed copy gives null,
    // which the callers check before they use the window.
    return xtbruns::copyAsJobFolder(run, job.request.jobFolder, name) ? openStoredJob(*f, job)
                                                                      : nullptr;
}

void TestThermoTab::reportValuesThenComputedTemperatures()
{
    QWidget *progress = openJobOf(QStringLiteral("thermo_ethanol"), QStringLiteral("ethanol"));
    QVERIFY(progress);
    QTabWidget *tabs = progress->findChild<QTabWidget *>(QStringLiteral("jobTabs"));
    // indexOf() knows only the pages themselves, so the table has to be a direct child of its
    // page; otherwise this is -1.
    const int tab = tabs->indexOf(thermoTable(progress)->parentWidget());
    QCOMPARE(tabs->tabText(tab), QStringLiteral("Thermochemistry"));
    QTRY_VERIFY(tabs->isTabEnabled(tab));
    // The box's TOTAL ENTHALPY -11.310985439659 and TOTAL FREE ENERGY -11.341561400615
    // to the µEh.
    const QString fromReport =
        QStringLiteral("298.15|0.078145|-11.310985|0.030576|-11.341561|0.052777|report");
    // The cells hang together: -11.310985 - 0.030576 = -11.341561, which is also the report's E of
    // -11.394338548836 plus 0.0527771, rounded.
    QCOMPARE(thermoRows(progress), QStringList{fromReport});

    const QString folder = jobFolder(QStringLiteral("ethanol"));
    const FolderSnapshot before = snapshotOf(folder);
    typeInto(progress, "thermoTemperatures", QStringLiteral("200, 298.15, 400"));
    clickButton(progress, "thermoComputeButton");
    // The report's row stays and three computed ones follow it: 1 + 3 = 4. The real xtb gets up to
    // 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(thermoRows(progress).size(), 4, 30000);
    const QStringList rows = thermoRows(progress);
    const QString computed = QStringLiteral("|xtb thermo, scale 1, rotor cutoff 50 cm⁻¹");
    // Row 0 is the report's and row 1 is 200 K, so row 2 is 298.15 K. It has to equal the report's
    // row in everything but the source.
    QCOMPARE(rows[2], QString(fromReport).replace(QLatin1String("|report"), computed));
    // G(T) of xtb thermo's 0.624263E-01 at 200 K on E = -11.394338548836 Eh.
    QCOMPARE(rows[1],
             QStringLiteral("200|0.078145|-11.313143|0.018769|-11.331912|0.062426") + computed);
    QCOMPARE(snapshotOf(folder), before);
    QCOMPARE(thermoMessage(progress),
             QStringLiteral("Computed by xtb thermo from %1/hessian at 3 temperatures; G = E + "
                            "G(T) with the report's E = -11.394339 Eh")
                 .arg(folder));

    ReportReader report;
    report.feed(xtbruns::report(QStringLiteral("thermo_ethanol")));
    ReportReader thermo;
    thermo.feed(xtbruns::file(QStringLiteral("thermo_ethanol"), QStringLiteral("thermo.out")));
    // These settings have to match what the tab was asked to compute, so fields left at their
    // defaults here must equal the tab's own.
    ThermoSettings settings;
    settings.temperatures = {200, 298.15, 400};
    const QVector<ThermoLine> expected =
        reportThermoLines(report.values()) +
        computedThermoLines(*report.values().totalEnergy,
                            {thermo.values().thermoRows, *thermo.values().zeroPointEnergy},
                            settings);
    const QString exported = workingDir->path() + QStringLiteral("/thermo.csv");
    // The answer to the save dialog is queued before the click that asks for it. The file goes
    // outside the job folder.
    f->dialogs.nextSaveNames << exported;
    clickButton(progress, "thermoExportButton");
    QTRY_COMPARE(thermoMessage(progress), QStringLiteral("Exported 4 temperatures to ") + exported);
    // The suggested name is made from the job's name and placed in its folder, whatever name is
    // chosen in the end.
    QCOMPARE(f->dialogs.suggestedPaths.last(),
             folder + QStringLiteral("/ethanol-thermochemistry.csv"));
    // The expected lines come from the stored report and thermo.out, so the export matches only if
    // xtb printed the same digits again, with the report's line first.
    QCOMPARE(readFile(exported), thermoCsv(expected));
}

void TestThermoTab::disabledForAJobWithoutThermochemistry()
{
    QWidget *progress = openJobOf(QStringLiteral("opt_normal"), QStringLiteral("opt"));
    QVERIFY(progress);
    QTabWidget *tabs = progress->findChild<QTabWidget *>(QStringLiteral("jobTabs"));
    const int tab = tabs->indexOf(thermoTable(progress)->parentWidget());
    // Checked without waiting: the tab has to be disabled already when the window has been opened.
    QVERIFY(!tabs->isTabEnabled(tab));
    QCOMPARE(tabs->tabToolTip(tab), QStringLiteral("Shown for a frequency job (--hess or --ohess) "
                                                   "once its report gives the thermochemistry"));
    QCOMPARE(thermoRows(progress), QStringList());
}

void TestThermoTab::missingXtbOrHessianIsOneLine_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("line"); // <job> and <dir> stand for the folders
    QTest::newRow("no hessian") << "hessian"
                                << "No Hessian to compute from: <job>/hessian is missing";
    QTest::newRow("no xtb") << "xtb"
                            << "xtb was not found: <dir>/nothing/xtb is not a program";
    // 298.15 is valid and -4 is not; the whole entry is refused and nothing is computed.
    QTest::newRow("a temperature that is none")
        << "temperature"
        << "Temperatures: \"-4\" is not a temperature in K above 0";
}

void TestThermoTab::missingXtbOrHessianIsOneLine()
{
    QFETCH(QString, fault);
    QFETCH(QString, line);
    QWidget *progress = openJobOf(QStringLiteral("thermo_ethanol"), QStringLiteral("ethanol"));
    QVERIFY(progress);
    const QString folder = jobFolder(QStringLiteral("ethanol"));
    // Each fault is made after the window has opened, so the Hessian, the settings and the fields
    // have to be looked at when Compute is clicked, not before.
    if (fault == QLatin1String("hessian"))
        QVERIFY(QFile::remove(folder + QStringLiteral("/hessian")));
    else if (fault == QLatin1String("xtb"))
        useXtbIn(workingDir->path() + QStringLiteral("/nothing"));
    else
        typeInto(progress, "thermoTemperatures", QStringLiteral("298.15, -4"));
    clickButton(progress, "thermoComputeButton");
    QTRY_COMPARE(thermoMessage(progress), QString(line)
                                              .replace(QLatin1String("<job>"), folder)
                                              .replace(QLatin1String("<dir>"), workingDir->path()));
    // Only the report's own row is left: an error neither adds rows nor clears the table.
    QCOMPARE(thermoRows(progress).size(), 1);
    // The button has to come back after an error, so that the user can put things right and
    // compute again.
    QVERIFY(progress->findChild<QPushButton *>(QStringLiteral("thermoComputeButton"))->isEnabled());
}

// xtb that never answers: the window closes at once all the same, and xtb with it.
void TestThermoTab::closingTheWindowStopsAStuckXtb()
{
    const QString pidFile = workingDir->path() + QStringLiteral("/pid");
    const QString stuck = workingDir->path() + QStringLiteral("/stuck");
    // exec keeps the shell's process id for sleep, so the id in the file is that of the process
    // which has to end.
    QVERIFY(
        writeStandIn(stuck, "echo $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 600\n"));
    useXtbIn(stuck);
    // A QPointer turns null when its object is deleted, which is how the wait below sees that the
    // window is really gone and not just hidden.
    QPointer<QWidget> progress =
        openJobOf(QStringLiteral("thermo_ethanol"), QStringLiteral("ethanol"));
    QVERIFY(progress);
    clickButton(progress, "thermoComputeButton");
    // Makes sure that xtb is running before the window closes; otherwise there would be nothing to
    // stop.
    QTRY_VERIFY(holdsALine(pidFile));
    const pid_t pid = readPid(pidFile);
    QCOMPARE(thermoMessage(progress), QStringLiteral("Computing with xtb thermo…"));
    // While one run is going on the button is disabled, so a second one cannot be started on top
    // of it.
    QVERIFY(
        !progress->findChild<QPushButton *>(QStringLiteral("thermoComputeButton"))->isEnabled());
    QElapsedTimer closing;
    closing.start();
    progress->close();
    QTRY_VERIFY(!progress);
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
    // Asked once, without waiting: the process has to be gone by the time the window is.
    QVERIFY(hasEnded(pid));
}

QTEST_MAIN(TestThermoTab)
#include "tst_thermo_tab.moc"
