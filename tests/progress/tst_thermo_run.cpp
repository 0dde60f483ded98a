// Thermochemistry from a stored Hessian with the real xtb (/usr/bin/xtb): xtb thermo on
// a copy of a real --ohess job of ethanol gives back the report's own values at
// 298.15 K and G falling as T rises, scales the frequencies it is told to, and leaves
// the job folder as it was. What is missing (xtb, the Hessian, the geometry) or wrong
// with it (a named pipe, a folder) is one line, and a stuck xtb is stopped: from
// another thread at once, or after the time limit.

#include "progress/thermo_run.h"
#include "results/report_reader.h"
#include "support/file_access.h"
#include "support/pipe_in_place.h"
#include "support/process_table.h"
#include "support/stand_in_xtb.h"
#include "support/temp_working_dir.h"
#include "support/xtb_runs.h"

#include <QDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Names the stored run that init() copies into the job folder and that the tests read expected
// values from, so computed and expected numbers belong to one calculation.
const QString run = QStringLiteral("thermo_ethanol");
// Passed wherever the time limit itself is not under test. It has to leave the real xtb enough
// time on a loaded machine.
constexpr std::chrono::milliseconds limit{60000};

// Sets the temperatures and the scale only; whatever else ThermoSettings holds keeps its default.
// A scale of 1.0 leaves the frequencies as they are.
ThermoSettings at(const QVector<double> &temperatures, double scale = 1.0)
{
    ThermoSettings settings;
    settings.temperatures = temperatures;
    settings.scaleFactor = scale;
    return settings;
}

// QDir::tempPath() follows TMPDIR, which init() points into the working directory, so only folders
// made by the current test are listed. Files and hidden entries count too; an empty list means
// that nothing with this prefix was left behind.
QStringList runFolders()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("tovalin-thermo-*")}, QDir::AllEntries | QDir::Hidden);
}

// The G(T) of each row.
QVector<double> freeEnergies(const QVector<ThermoRow> &rows)
{
    QVector<double> values;
    for (const ThermoRow &row : rows)
        values << row.freeEnergy;
    return values;
}

} // namespace

class TestThermoRun : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportAt298EqualsXtbThermoOnItsHessian();
    void freeEnergyFallsAsTemperatureRises();
    void scaleFactorScalesTheFrequencies();
    void jobFolderIsLeftUntouched();
    void whatIsMissingIsOneLine_data();
    void whatIsMissingIsOneLine();
    void stopEndsAStuckXtbAtOnce();
    void stuckXtbIsStoppedAfterTheLimit();
    void typedFields_data();
    void typedFields();

  private:
    // The settings file and the job folder are full paths, but the geometry is a bare file name
    // inside the job folder, as the expected line "<job>/xtbopt.xyz is missing" shows.
    ThermoRequest request(const ThermoSettings &settings) const
    {
        return {workingDir->path() + QStringLiteral("/settings.ini"), jobFolder,
                QStringLiteral("xtbopt.xyz"), settings};
    }
    // Nobody else can reach this local stop, so the run ends by itself or at the limit.
    Result<ThermoOutput> compute(const ThermoSettings &settings) const
    {
        ThermoStop stop;
        return runThermo(request(settings), stop, limit);
    }
    // Replaces the whole settings file, so the last call before a run decides which xtb is used.
    // The value is the folder that holds xtb, not the program. A failed QVERIFY in here returns
    // from this helper only; the calling test goes on, though it is marked as failed.
    void useXtbIn(const QString &folder)
    {
        QVERIFY(writeFile(workingDir->path() + QStringLiteral("/settings.ini"),
                          "[General]\nxtb_path=" + QFile::encodeName(folder) + "\n"));
    }
    // A stand-in xtb that writes its process id to the file "pid" of the working
    // directory and then waits for ever.
    QString useStuckXtb();

    // Made anew by init() before every test and data row, so changes to the settings or the job
    // folder do not carry over.
    std::unique_ptr<TempWorkingDir> workingDir;
    QString jobFolder;
};

void TestThermoRun::initTestCase()
{
    if (!QFileInfo(QStringLiteral("/usr/bin/xtb")).isExecutable())
        QSKIP("no xtb in /usr/bin");
}

void TestThermoRun::init()
{
    // Has to come first: the job folder, settings.ini and the temporary folder are all paths below
    // it.
    workingDir = std::make_unique<TempWorkingDir>();
    jobFolder = workingDir->path() + QStringLiteral("/mol/ethanol");
    QVERIFY(xtbruns::copyAsJobFolder(run, jobFolder, QStringLiteral("ethanol")));
    useXtbIn(QStringLiteral("/usr/bin"));
    // Temporary folders of this test's own, which runs of other tests never share.
    QVERIFY(QDir(workingDir->path()).mkdir(QStringLiteral("tmp")));
    qputenv("TMPDIR", QFile::encodeName(workingDir->path() + QStringLiteral("/tmp")));
}

void TestThermoRun::cleanup()
{
    // TMPDIR points inside the working directory, so it is unset before that directory's object is
    // released.
    qunsetenv("TMPDIR");
    workingDir.reset();
}

QString TestThermoRun::useStuckXtb()
{
    QString pidFile = workingDir->path() + QStringLiteral("/pid");
    const QString folder = workingDir->path() + QStringLiteral("/stuck");
    // The shell writes its own process id and exec then turns that same process into sleep.
    // Without exec, sleep would be a child with another id, and the test would watch the wrong
    // process. 600 s is longer than any limit used here.
    writeStandIn(folder, "echo $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 600\n");
    useXtbIn(folder);
    return pidFile;
}

// The report's table at 298.15 K and xtb thermo's on the same Hessian print the same
// digits; the zero-point energy agrees to its 12 decimals but for rounding, and the
// report's total enthalpy and free energy are its energy plus the corrections.
void TestThermoRun::reportAt298EqualsXtbThermoOnItsHessian()
{
    ReportReader reader;
    reader.feed(xtbruns::report(run));
    const ReportValues report = reader.values();
    // The calls of first() below need a row, and a second one would make the comparison ambiguous.
    QCOMPARE(report.thermoRows.size(), 1);

    const Result<ThermoOutput> computed = compute(at({298.15}));
    // Comparing the error text with an empty string prints the error when this fails. It also
    // returns from the test then, so std::get is reached only when the result holds an output.
    QCOMPARE(errorOf(computed) ? *errorOf(computed) : QString(), QString());
    const ThermoOutput &output = std::get<ThermoOutput>(computed);
    QCOMPARE(output.rows.size(), 1);
    const ThermoRow &fromReport = report.thermoRows.first();
    const ThermoRow &fromThermo = output.rows.first();
    QCOMPARE(fromThermo.temperature, 298.15);
    // QCOMPARE takes doubles as equal within about one part in 10^12, so these four checks ask for
    // the same printed digits.
    QCOMPARE(fromThermo.thermalEnthalpy, fromReport.thermalEnthalpy);
    QCOMPARE(fromThermo.enthalpy, fromReport.enthalpy);
    QCOMPARE(fromThermo.entropyTerm, fromReport.entropyTerm);
    QCOMPARE(fromThermo.freeEnergy, fromReport.freeEnergy);
    // Allows ten units of the twelfth decimal, where two separately rounded numbers may differ.
    QVERIFY(qAbs(output.zeroPointEnergy - *report.zeroPointEnergy) < 1e-11);
    // Six significant digits: half a unit of the last is 5e-8 Eh.
    QVERIFY(qAbs(*report.totalEnergy + fromThermo.enthalpy - *report.totalEnthalpy) < 5e-8);
    QVERIFY(qAbs(*report.totalEnergy + fromThermo.freeEnergy - *report.totalFreeEnergy) < 5e-8);
}

// The same xtb on the same files prints the rows stored with the run.
void TestThermoRun::freeEnergyFallsAsTemperatureRises()
{
    const Result<ThermoOutput> computed = compute(at({200, 298.15, 400}));
    QCOMPARE(errorOf(computed) ? *errorOf(computed) : QString(), QString());
    const QVector<ThermoRow> rows = std::get<ThermoOutput>(computed).rows;
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].temperature, 200.0);
    QCOMPARE(rows[2].temperature, 400.0);
    // With the values checked below this reads 0.0624263 > 0.0527771 > 0.0419154.
    QVERIFY(rows[0].freeEnergy > rows[1].freeEnergy);
    QVERIFY(rows[1].freeEnergy > rows[2].freeEnergy);
    ReportReader stored;
    stored.feed(xtbruns::file(run, QStringLiteral("thermo.out")));
    // Compares whole rows in order, so the output has to keep the order in which the temperatures
    // were asked for.
    QCOMPARE(rows, stored.values().thermoRows);
    // Numbers written out here do not pass through ReportReader, so a misread column in the stored
    // rows cannot go unnoticed.
    QCOMPARE(freeEnergies(rows), (QVector<double>{0.624263E-01, 0.527771E-01, 0.419154E-01}));
}

// The zero-point energy is half the sum of the frequencies.
void TestThermoRun::scaleFactorScalesTheFrequencies()
{
    const Result<ThermoOutput> plain = compute(at({298.15}));
    const Result<ThermoOutput> scaled = compute(at({298.15}, 0.95));
    QVERIFY(!errorOf(plain) && !errorOf(scaled));
    // Unit and prefactor cancel in the ratio. A factor that was not passed on would give 1, and
    // one applied twice 0.9025, both far outside the tolerance of 1e-6.
    const double ratio = std::get<ThermoOutput>(scaled).zeroPointEnergy /
                         std::get<ThermoOutput>(plain).zeroPointEnergy;
    QVERIFY2(qAbs(ratio - 0.95) < 1e-6, qPrintable(QString::number(ratio, 'g', 10)));
}

void TestThermoRun::jobFolderIsLeftUntouched()
{
    const FolderSnapshot before = snapshotOf(jobFolder);
    QVERIFY(!errorOf(compute(at({200, 298.15, 400}))));
    QCOMPARE(snapshotOf(jobFolder), before);
    // The run's own temporary folder has to be gone by the time runThermo() returns, not at some
    // later moment.
    QCOMPARE(runFolders(), QStringList());
}

// Each value spoils one thing in the working set-up of init(), so the error line can only come
// from that.
enum class Fault {
    NoHessian,
    HessianPipe,
    HessianFolder,
    NoGeometry,
    NoXtbPath,
    NoXtb,
    XtbFails,
    XtbPrintsNothing
};
// addColumn() and QFETCH carry the value through QMetaType, which needs this declaration. It has
// to stand outside any namespace, after the enum and before its first use as a column.
Q_DECLARE_METATYPE(Fault)

void TestThermoRun::whatIsMissingIsOneLine_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("line"); // <job> and <dir> stand for the folders

    QTest::newRow("no hessian") << Fault::NoHessian
                                << "No Hessian to compute from: <job>/hessian is missing";
    QTest::newRow("hessian a named pipe")
        << Fault::HessianPipe
        << "No Hessian to compute from: <job>/hessian cannot be read: not a regular file";
    QTest::newRow("hessian a folder")
        << Fault::HessianFolder
        << "No Hessian to compute from: <job>/hessian cannot be read: Is a directory";
    QTest::newRow("no geometry") << Fault::NoGeometry
                                 << "No geometry for the Hessian: <job>/xtbopt.xyz is missing";
    QTest::newRow("no xtb_path")
        << Fault::NoXtbPath
        << "xtb was not found: xtb_path is not set in <dir>/settings.ini (File > Define xtb "
           "path)";
    QTest::newRow("no xtb in the folder")
        << Fault::NoXtb << "xtb was not found: <dir>/empty/xtb is not a program";
    QTest::newRow("xtb fails") << Fault::XtbFails
                               << "xtb thermo ended with exit status 3: cannot read hessian";
    // Exit status 0 alone does not count as success: without a table in the output the run is an
    // error.
    QTest::newRow("xtb prints nothing")
        << Fault::XtbPrintsNothing << "xtb thermo printed no thermochemistry table";
}

void TestThermoRun::whatIsMissingIsOneLine()
{
    QFETCH(Fault, fault);
    QFETCH(QString, line);

    const QString hessian = jobFolder + QStringLiteral("/hessian");
    // Declared outside the switch so that the pipe object lives until the run and the checks are
    // over; inside its case it would be destroyed before runThermo() is called.
    std::unique_ptr<PipeInPlace> pipe;
    switch (fault) {
    case Fault::NoHessian:
        QVERIFY(QFile::remove(hessian));
        break;
    case Fault::HessianPipe:
        pipe = std::make_unique<PipeInPlace>(hessian);
        QVERIFY(pipe->isValid());
        break;
    case Fault::HessianFolder:
        // The file has to go first, since mkdir() fails while the name is taken.
        QVERIFY(QFile::remove(hessian) && QDir().mkdir(hessian));
        break;
    case Fault::NoGeometry:
        QVERIFY(QFile::remove(jobFolder + QStringLiteral("/xtbopt.xyz")));
        break;
    case Fault::NoXtbPath:
        QVERIFY(writeFile(workingDir->path() + QStringLiteral("/settings.ini"), "[General]\n"));
        break;
    case Fault::NoXtb:
        // The folder exists but holds no xtb, which sets this case apart from an unset xtb_path.
        QVERIFY(QDir(workingDir->path()).mkdir(QStringLiteral("empty")));
        useXtbIn(workingDir->path() + QStringLiteral("/empty"));
        break;
    case Fault::XtbFails:
        // Both parts show up in the expected line: the exit status 3 and the text written to
        // standard error.
        QVERIFY(writeStandIn(workingDir->path() + QStringLiteral("/fails"),
                             "echo 'cannot read hessian' >&2\nexit 3\n"));
        useXtbIn(workingDir->path() + QStringLiteral("/fails"));
        break;
    case Fault::XtbPrintsNothing:
        QVERIFY(writeStandIn(workingDir->path() + QStringLiteral("/silent"), "exit 0\n"));
        useXtbIn(workingDir->path() + QStringLiteral("/silent"));
        break;
    }
    // A named pipe is not read here either.
    const bool readable = fault != Fault::HessianPipe;
    // Opening a named pipe for reading waits until something opens it for writing, so a snapshot
    // that read it could hang the test.
    const FolderSnapshot before = readable ? snapshotOf(jobFolder) : FolderSnapshot();
    const Result<ThermoOutput> computed = compute(at({298.15}));
    QVERIFY(errorOf(computed));
    // The folders differ from run to run, so the rows carry placeholders that are filled in here.
    // replace() changes the string in place, hence the copy.
    QCOMPARE(*errorOf(computed), QString(line)
                                     .replace(QLatin1String("<job>"), jobFolder)
                                     .replace(QLatin1String("<dir>"), workingDir->path()));
    if (readable)
        QCOMPARE(snapshotOf(jobFolder), before);
}

void TestThermoRun::stopEndsAStuckXtbAtOnce()
{
    const QString pidFile = useStuckXtb();
    ThermoStop stop;
    std::atomic<bool> done{false};
    Result<ThermoOutput> result;
    // The thread writes result and the test reads it only after join(), so it needs no lock; done
    // is atomic because it is polled while the thread runs.
    std::thread running([&] {
        result = runThermo(request(at({298.15})), stop, limit);
        done = true;
    });
    // Stopping before this line is there could hit a run whose xtb has not started, and there
    // would be no process id to check.
    QTRY_VERIFY(holdsALine(pidFile));
    const pid_t pid = readPid(pidFile);
    QVERIFY(!hasEnded(pid));
    stop.stop();
    // 5 s is far below the limit of 60 s, so a run that ends in this time was ended by stop() and
    // not by the limit.
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    running.join();
    QVERIFY(hasEnded(pid));
    QCOMPARE(errorOf(result) ? *errorOf(result) : QString(),
             QStringLiteral("xtb thermo was stopped"));
}

void TestThermoRun::stuckXtbIsStoppedAfterTheLimit()
{
    const QString pidFile = useStuckXtb();
    ThermoStop stop;
    // Runs on the test's own thread with a stop that nobody calls, so only the limit can end it.
    // The 300 ms appear in the message as 0.3 s.
    const Result<ThermoOutput> result =
        runThermo(request(at({298.15})), stop, std::chrono::milliseconds(300));
    QVERIFY(hasEnded(readPid(pidFile)));
    QCOMPARE(errorOf(result) ? *errorOf(result) : QString(),
             QStringLiteral("xtb thermo gave no answer within 0.3 s and was stopped"));
}

void TestThermoRun::typedFields_data()
{
    QTest::addColumn<QString>("temperatures");
    QTest::addColumn<QString>("cutoff");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("arguments"); // or the line
    const QString tail = QStringLiteral(" xtbopt.xyz hessian");

    // Commas and runs of blanks both separate temperatures, and numbers are written back in short
    // form: "1.0" becomes 1.
    QTest::newRow("commas and blanks") << " 200, 298.15   400 "
                                       << "50"
                                       << "1.0"
                                       << "thermo --temp 200,298.15,400 --sthr 50 --scale 1" + tail;
    QTest::newRow("one temperature, other cutoff and scale")
        << "310"
        << " 25.5 "
        << "0.97"
        << "thermo --temp 310 --sthr 25.5 --scale 0.97" + tail;
    QTest::newRow("no temperature") << " , "
                                    << "50"
                                    << "1.0"
                                    << "Temperatures: give one or more in K, such as 200, "
                                       "298.15, 400";
    // One bad entry refuses the whole list, though 200 is valid, and the line quotes only the bad
    // one.
    QTest::newRow("a word") << "200, warm"
                            << "50"
                            << "1.0"
                            << "Temperatures: \"warm\" is not a temperature in K above 0";
    QTest::newRow("zero kelvin") << "0"
                                 << "50"
                                 << "1.0"
                                 << "Temperatures: \"0\" is not a temperature in K above 0";
    QTest::newRow("not finite") << "inf"
                                << "50"
                                << "1.0"
                                << "Temperatures: \"inf\" is not a temperature in K above 0";
    QTest::newRow("negative cutoff")
        << "298.15"
        << "-1"
        << "1.0"
        << "Rotor cutoff: \"-1\" is not a wavenumber of 0 cm⁻¹ or more";
    QTest::newRow("empty scale") << "298.15"
                                 << "50"
                                 << ""
                                 << "Frequency scale factor: \"\" is not a number above 0";
    QTest::newRow("zero scale") << "298.15"
                                << "50"
                                << "0"
                                << "Frequency scale factor: \"0\" is not a number above 0";
}

void TestThermoRun::typedFields()
{
    QFETCH(QString, temperatures);
    QFETCH(QString, cutoff);
    QFETCH(QString, scale);
    QFETCH(QString, arguments);

    const Result<ThermoSettings> settings = thermoSettings(temperatures, cutoff, scale);
    // Errors and arguments share a column, so a row fails either way round: an unexpected error
    // differs from the arguments, and unexpected arguments differ from the error line.
    if (const QString *error = errorOf(settings))
        QCOMPARE(*error, arguments);
    else
        QCOMPARE(thermoArguments(std::get<ThermoSettings>(settings), QStringLiteral("xtbopt.xyz"))
                     .join(QLatin1Char(' ')),
                 arguments);
}

// Makes no application object, so runThermo() has to work here without a running event loop.
QTEST_APPLESS_MAIN(TestThermoRun)
#include "tst_thermo_run.moc"
