// The commands and control inputs the builders make, run through the real xtb the
// way a job runs them: in a job folder holding a copy of the structure, input.inp
// and, for GFN0-xTB, the parameter file; the command line through /bin/sh.
//
// A row passes when xtb took everything it was given: exit code 0, "normal
// termination of xtb" on its standard error, and neither "[ERROR]" nor an unknown
// option nor any other warning in the report or on standard error. Rows with a
// known limitation name what xtb says instead; they check that xtb still says it,
// so an xtb that learns the case makes its row fail and ask to become an ordinary
// one.

#include "command/control_input.h"
#include "command/final_command.h"
#include "common/shell_word.h"
#include "settings/setting_items.h"
#include "support/setting_keys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QString installedXtb = QStringLiteral("/usr/bin/xtb");
const QString xtbParameters = QStringLiteral("/usr/share/xtb");
const QString gfn0Parameters = QStringLiteral("param_gfn0-xtb.txt");

// What xtb may say in a [WARNING] block about the molecule rather than the command:
// GFN-FF writes its topology on the first run in a folder, and frequencies run on
// the structure as it comes.
const QStringList harmlessWarnings{
    QStringLiteral("gfnff_setup: Could not read topology file."),
    QStringLiteral("hessian_numhess: Hessian on incompletely optimized geometry!"),
};

// Signs of trouble, on standard error or in the report.
const QStringList troubleMarks{
    QStringLiteral("[ERROR]"),
    QStringLiteral("Unknown option"),
    QStringLiteral("ERROR STOP"),
    QStringLiteral("Program received signal"),
    QStringLiteral("abnormal termination"),
};

// A short MD run: 50 fs, a few seconds at most.
const QStringList shortMd{QStringLiteral("task=MD simulation"), QStringLiteral("time=0.05")};

const QString gbsa = QStringLiteral("model=Generalized Born with SASA model (GBSA)");

// Solvents xtb 6.5.1 has no GBSA parameters for, although the window offers them
// with that model.
const QStringList gfn2GbsaMissing{"Aniline",       "Benzaldehyde", "Dioxane",      "Ethylacetate",
                                  "Furane",        "Hexadecane",   "Nitromethane", "Octanol",
                                  "Octanol (wet)", "Phenol"};

QString xtbSolventName(const QString &solventItem)
{
    return fromView(*choices::solvents.valueOf(solventItem));
}

QString notParametrized(const QString &solventItem)
{
    return QStringLiteral("solvent: '") + xtbSolventName(solventItem).toLower() +
           QStringLiteral("' is not parametrized");
}

struct XtbRun
{
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    QString errors; // standard error of the shell and xtb
    QString report; // the .out file the command redirects to
};

// One row's run of xtb. Runs start ahead of their rows, a few at a time, so that
// the next one is under way while a row waits for its own.
struct Job
{
    QString commandLine;
    QString controlInput;
    QString folder; // empty when the job folder could not be written
    QString reportName;
    std::unique_ptr<QProcess> process;
};

const int runsAtOnce = 2;

// Everything in the run that shows xtb did not take the command as it stands.
QStringList problemsOf(const XtbRun &run)
{
    QStringList problems;
    if (run.exitStatus != QProcess::NormalExit)
        problems << QStringLiteral("the shell crashed");
    else if (run.exitCode != 0)
        problems << QStringLiteral("exit code %1").arg(run.exitCode);
    if (!run.errors.split(QLatin1Char('\n')).contains(QStringLiteral("normal termination of xtb")))
        problems << QStringLiteral("no \"normal termination of xtb\" on standard error");
    if (run.report.isEmpty())
        problems << QStringLiteral("no report");
    for (const QString &text : {run.errors, run.report}) {
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            for (const QString &mark : troubleMarks)
                if (line.contains(mark))
                    problems << line.trimmed();
        }
    }
    // Each [WARNING] or [ERROR] block lists its messages as "-2- ...", "-1- ...".
    static const QRegularExpression message(QStringLiteral("^-\\d+- (.*)$"),
                                            QRegularExpression::MultilineOption);
    for (auto it = message.globalMatch(run.report); it.hasNext();) {
        const QString text = it.next().captured(1).trimmed();
        if (!harmlessWarnings.contains(text))
            problems << text;
    }
    problems.removeDuplicates();
    return problems;
}

} // namespace

class TestXtbAcceptsCommands : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void tasksAndMethods_data();
    void tasksAndMethods() { runRow(); }
    void solvents_data();
    void solvents() { runRow(); }
    void optimizationLevels_data();
    void optimizationLevels() { runRow(); }
    void properties_data();
    void properties() { runRow(); }
    void controlInputBlocks_data();
    void controlInputBlocks() { runRow(); }
    void chargeSpinAndParallel_data();
    void chargeSpinAndParallel() { runRow(); }
    void namesWithBlanksAndQuotes_data();
    void namesWithBlanksAndQuotes() { runRow(); }
    void cleanupTestCase();

  private:
    static void addColumns();
    void addRow(const char *name, const QString &fixture, const QStringList &settings,
                const QStringList &reportShows = {}, const QString &knownLimitation = {});
    QString makeJobFolder(const SettingsSnapshot &settings, const QString &fixture,
                          const QString &controlInput);
    void start(Job &job);
    XtbRun finish(Job &job);
    void runRow();

    QTemporaryDir workingDir;
    QString xtbFolder;
    QProcessEnvironment environment;
    std::vector<Job> jobs;
};

// The xtb folder the user points the program at: the program itself and the
// parameter files next to it. Its name needs quoting, as many real ones do.
void TestXtbAcceptsCommands::initTestCase()
{
    QVERIFY2(QFileInfo(installedXtb).isExecutable(), "xtb is not installed at /usr/bin/xtb");
    // xtb leaves files where it runs: the test works in a folder of its own.
    QVERIFY(workingDir.isValid());
    QVERIFY(QDir::setCurrent(workingDir.path()));
    xtbFolder = QDir(workingDir.path()).filePath(QStringLiteral("xtb's folder"));
    QVERIFY(QDir().mkpath(xtbFolder));
    QVERIFY(QFile::link(installedXtb, QDir(xtbFolder).filePath(QStringLiteral("xtb"))));
    QVERIFY(QFile::copy(QDir(xtbParameters).filePath(gfn0Parameters),
                        QDir(xtbFolder).filePath(gfn0Parameters)));

    // Parameter files come from the job folder only: without XTBPATH, XTBHOME and
    // HOME (which xtb makes its search path from) xtb looks nowhere else. That also
    // keeps GFN0-xTB steady: in xtb 6.5.1 it reads memory it never set, and whether
    // that goes wrong depends on the length of the search path, among other things.
    // One thread each, since runs overlap.
    environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XTBPATH"));
    environment.remove(QStringLiteral("XTBHOME"));
    environment.remove(QStringLiteral("HOME"));
    environment.insert(QStringLiteral("OMP_NUM_THREADS"), QStringLiteral("1"));
}

// Runs started ahead of rows that were not run (a row picked on the command line)
// still finish here.
void TestXtbAcceptsCommands::cleanupTestCase()
{
    for (Job &job : jobs)
        if (job.process)
            job.process->waitForFinished(120000);
}

void TestXtbAcceptsCommands::addColumns()
{
    QTest::addColumn<int>("job");
    // Patterns the report must match, proving xtb did what was asked.
    QTest::addColumn<QStringList>("reportShows");
    // What xtb 6.5.1 says when it cannot do the case; empty when it can.
    QTest::addColumn<QString>("knownLimitation");
}

// The fixture from the test data is the structure; the settings name it unless they
// say otherwise. The command is built as a job runs it: the xtb in the xtb folder,
// then the arguments, with the input flag whenever the control input is not empty.
void TestXtbAcceptsCommands::addRow(const char *name, const QString &fixture,
                                    const QStringList &settings, const QStringList &reportShows,
                                    const QString &knownLimitation)
{
    const SettingsSnapshot snapshot = snapshotWith(QStringList{"structure=" + fixture} + settings);
    Job job;
    job.controlInput = composeControlInput(snapshot).trimmed();
    job.commandLine = shellWord(QDir(xtbFolder).filePath(QStringLiteral("xtb"))) +
                      QLatin1Char(' ') +
                      buildFinalCommand(snapshot, !job.controlInput.isEmpty()).trimmed();
    job.folder = makeJobFolder(snapshot, fixture, job.controlInput);
    job.reportName = snapshot.jobName + QStringLiteral(".out");
    jobs.push_back(std::move(job));
    QTest::newRow(name) << int(jobs.size() - 1) << reportShows << knownLimitation;
}

void TestXtbAcceptsCommands::tasksAndMethods_data()
{
    addColumns();
    const QString sp = QStringLiteral("TOTAL ENERGY");
    const QString optimized = QStringLiteral("GEOMETRY OPTIMIZATION CONVERGED");
    const QString frequencies = QStringLiteral("Frequency Printout");
    // The MD time comes from input.inp: the report shows xtb read it.
    const QString mdTime = QStringLiteral("MD time /ps\\s+:\\s+0\\.05\\b");
    const struct
    {
        const char *item;
        const char *banner;
    } methods[] = {{"GFN1-xTB", "G F N 1 - x T B"},
                   {"GFN2-xTB", "G F N 2 - x T B"},
                   {"GFN0-xTB", "G F N 0 - x T B"},
                   {"GFN-FF", "G F N - F F"}};
    for (const auto &m : methods) {
        const QString method = QStringLiteral("method=") + m.item;
        const QString banner = QString::fromLatin1(m.banner);
        const QByteArray name = QByteArray(m.item) + ": ";
        addRow(name + "single point", "water.xyz", {method}, {banner, sp});
        addRow(name + "optimization", "water.xyz", {method, "task=Geometrical optimization"},
               {banner, optimized});
        addRow(name + "frequencies", "water.xyz", {method, "task=Frequency calculations"},
               {banner, frequencies});
        addRow(name + "optimization + frequencies", "water.xyz",
               {method, "task=Optimization + Frequencies"}, {banner, optimized, frequencies});
        // GFN0-xTB in xtb 6.5.1 reads memory it never set once the input holds
        // numbers, as every $md block does, and asks for absurd amounts of memory.
        const QString gfn0Md = QString::fromLatin1(m.item) == QLatin1String("GFN0-xTB")
                                   ? QStringLiteral("Cannot allocate memory")
                                   : QString();
        addRow(name + "MD", "water.xyz", shortMd + QStringList{method}, {banner, mdTime}, gfn0Md);
        addRow(name + "MD after an optimization", "water.xyz",
               shortMd + QStringList{method, "preopt=Yes"}, {banner, optimized, mdTime}, gfn0Md);
    }
    addRow("MD with every MD setting changed", "water.xyz",
           shortMd + QStringList{"temp=400", "hmass=1", "dump=10", "sccacc=1.0", "step=1",
                                 "shake=Off", "nvt=false", "velo=true"},
           {mdTime, "temperature /K\\s+:\\s+400\\.00", "dt /fs\\s+:\\s+1\\.00",
            "SCC accuracy\\s+:\\s+1\\.00", "H atoms mass \\(amu\\)\\s+:\\s+1\\s",
            "dumpstep\\(trj\\) /fs\\s+:\\s+10\\.00", "SHAKE off"});
    // A restart reads mdrestart from an earlier MD run; a new job folder has none.
    addRow("MD restart in a new job folder", "water.xyz", shortMd + QStringList{"restart=true"}, {},
           "Unit number is negative and unit was not already opened");
    addRow("MD shaking X-H bonds", "water.xyz", shortMd + QStringList{"shake=Only X-H"},
           {"SHAKE on\\. # bonds\\s+:\\s+2\\s+all: F"});
}

void TestXtbAcceptsCommands::solvents_data()
{
    addColumns();
    for (const QString &solvent : choices::solvents.texts()) {
        const QString xtbName = QRegularExpression::escape(xtbSolventName(solvent));
        const QStringList alpbShows{"Solvation model:\\s+ALPB", "Solvent\\s+" + xtbName};
        const QStringList gbsaShows{"Solvation model:\\s+GBSA", "Solvent\\s+" + xtbName};
        addRow(qPrintable("ALPB " + solvent), "water.xyz", {"solvent?", "solvent=" + solvent},
               alpbShows);
        addRow(qPrintable("GBSA " + solvent), "water.xyz", {"solvent?", gbsa, "solvent=" + solvent},
               gbsaShows, gfn2GbsaMissing.contains(solvent) ? notParametrized(solvent) : QString());
    }
    // GFN1-xTB knows a different set for GBSA.
    addRow("GBSA benzene with GFN1", "water.xyz",
           {"method=GFN1-xTB", "solvent?", gbsa, "solvent=Benzene"}, {"Solvent\\s+Benzene"});
    addRow("GBSA DMF with GFN1", "water.xyz", {"method=GFN1-xTB", "solvent?", gbsa, "solvent=DMF"},
           {}, notParametrized("DMF"));
    addRow("GBSA hexane with GFN1", "water.xyz",
           {"method=GFN1-xTB", "solvent?", gbsa, "solvent=Hexane"}, {}, notParametrized("Hexane"));
    addRow("ALPB wet octanol with GFN0", "water.xyz",
           {"method=GFN0-xTB", "solvent?", "solvent=Octanol (wet)"}, {"Solvent\\s+woctanol"});
    addRow("GBSA CH2Cl2 with GFN0", "water.xyz",
           {"method=GFN0-xTB", "solvent?", gbsa, "solvent=CH₂Cl₂"}, {"Solvent\\s+CH2Cl2"});
    addRow("ALPB CS2 with GFN-FF", "water.xyz", {"method=GFN-FF", "solvent?", "solvent=CS₂"},
           {"Solvent\\s+CS2"});
    addRow("GBSA CHCl3 with GFN-FF", "water.xyz",
           {"method=GFN-FF", "solvent?", gbsa, "solvent=CHCl₃"}, {"Solvent\\s+CHCl3"});
    addRow("ALPB water while optimizing", "water.xyz",
           {"task=Geometrical optimization", "solvent?"}, {"Solvent\\s+Water"});
}

// Each level as the report names it; the item "extreeme" must reach xtb as extreme.
void TestXtbAcceptsCommands::optimizationLevels_data()
{
    addColumns();
    const QStringList reportNames{"crude",  "sloppy", "loose",     "lax",
                                  "normal", "tight",  "verytight", "extreme"};
    QCOMPARE(choices::optimizationLevels.size(), reportNames.size());
    for (int i = 0; i < reportNames.size(); ++i) {
        const QString level = choices::optimizationLevels.text(i);
        addRow(qPrintable("optimization level " + level), "water.xyz",
               {"task=Geometrical optimization", "level=" + level},
               {"optimization level\\s+" + reportNames.at(i) + "\\s"});
    }
    addRow("opt + freq at level tight with 50 cycles", "water.xyz",
           {"task=Optimization + Frequencies", "level=tight", "cycles=50"},
           {"optimization level\\s+tight\\s", "max\\. optcycles\\s+50\\s"});
    addRow("few cycles", "water.xyz", {"task=Geometrical optimization", "cycles=3"},
           {"max\\. optcycles\\s+3\\s"});
}

// Methane, because xtb 6.5.1 aborts on the ESP of water.
void TestXtbAcceptsCommands::properties_data()
{
    addColumns();
    addRow("accuracy", "methane.xyz", {"acc=0.5"}, {"accuracy\\s+0\\.5000000\\s"});
    addRow("iterations", "methane.xyz", {"iterations=100"}, {"max\\. iterations\\s+100\\s"});
    addRow("electronic temperature", "methane.xyz", {"etemp=500"},
           {"electronic temp\\.\\s+500\\.0"});
    const struct
    {
        const char *key;
        const char *name;
    } switches[] = {{"grad", "gradient"},
                    {"vip", "ionization potential"},
                    {"vea", "electron affinity"},
                    {"vomega", "electrophilicity"},
                    {"vfukui", "Fukui indexes"},
                    {"esp", "ESP charges"},
                    {"dipole", "dipole moments"},
                    {"molden", "molden file"},
                    {"pop", "Mulliken population"},
                    {"cma", "shift to center of mass"},
                    {"wbo", "Wiberg bond orders"},
                    {"lmo", "localized orbitals"},
                    {"fod", "FOD"}};
    QStringList all{"acc=0.5", "iterations=100", "etemp=500"};
    for (const auto &s : switches) {
        addRow(s.name, "methane.xyz", {s.key});
        all << s.key;
    }
    addRow("every property with GFN2", "methane.xyz", all);
    addRow("every property with GFN0", "methane.xyz", all + QStringList{"method=GFN0-xTB"}, {},
           "Cannot allocate memory");
    addRow("every property but Fukui with GFN-FF", "methane.xyz",
           all + QStringList{"method=GFN-FF", "vfukui=false"});
    addRow("ESP of water", "water.xyz", {"esp"}, {}, "Program received signal SIGABRT");
    addRow("Fukui indexes with GFN-FF", "methane.xyz", {"method=GFN-FF", "vfukui"}, {},
           "Program received signal SIGSEGV");
    // The IP/EA family with GFN1-xTB needs param_ipea-xtb.txt, which a job folder
    // does not get.
    for (const char *key : {"vip", "vea", "vomega", "vfukui"})
        addRow(qPrintable(QStringLiteral("GFN1 %1 without param_ipea-xtb.txt").arg(key)),
               "methane.xyz", {"method=GFN1-xTB", key}, {},
               "Parameter file param_ipea-xtb.txt not found!");
}

void TestXtbAcceptsCommands::controlInputBlocks_data()
{
    addColumns();
    const QString opt = QStringLiteral("task=Geometrical optimization");
    addRow("L-ANCopt", "water.xyz", {opt, "engine=L-ANCopt"}, {"L-ANC optimizer"});
    addRow("FIRE", "water.xyz", {"task=Optimization + Frequencies", "engine=FIRE"},
           {"Fast Inertial Relaxation Engine"});
    addRow("density cube", "water.xyz", {"cube", "cubestep=0.3"},
           {"cube_step\\s+:\\s+0\\.300", "writing density\\.cub"});
    addRow("ESP and COSMO", "methane.xyz", {"espcosmo"});
    addRow("ESP and COSMO of water", "water.xyz", {"espcosmo"}, {},
           "Program received signal SIGABRT");
    addRow("fix atoms", "water.xyz", {opt, "fix"});
    addRow("fix elements", "water.xyz", {opt, "fix", "fixkind=elements"});
    addRow("fix atoms and elements", "water.xyz", {opt, "fix", "fixkind=atoms & elements"});
    addRow("constrain atoms and elements", "water.xyz", {opt, "constrain"});
    // The internal-coordinate lines are left for the user to fill in; as written
    // they name no atoms.
    addRow("constrain internal coordinates unfilled", "water.xyz",
           {opt, "constrain", "constrainkind=internal coordinates"}, {},
           "userdata_constr: not enough arguments to constrain a distance");
    addRow("spin population", "methyl.xyz", {"uhf=1", "spinpop"},
           {"\\(R\\)spin-density population"});
    addRow("spin density cube", "methyl.xyz", {"uhf=1", "spindensity"},
           {"writing spindensity\\.cub"});
    addRow("MD constrain atoms", "water.xyz", shortMd + QStringList{"mdconstrain"});
    addRow("MD constrain elements", "water.xyz",
           shortMd + QStringList{"mdconstrain", "mdconstrainkind=elements"});
    addRow("MD constrain atoms and elements", "water.xyz",
           shortMd + QStringList{"mdconstrain", "mdconstrainkind=atoms & elements"});
    addRow("MD constrain internal coordinates unfilled", "water.xyz",
           shortMd + QStringList{"mdconstrain", "mdconstrainkind=internal coordinates"}, {},
           "userdata_constr: not enough arguments to constrain a distance");
    addRow("MD in a sphere", "water.xyz", shortMd + QStringList{"confine"},
           {"spherical wallpotenial with radius"});
    // The ellipsoid's axes are left for the user to fill in.
    addRow("MD in an ellipsoid unfilled", "water.xyz",
           shortMd + QStringList{"confine", "shape=ellipsoid"}, {},
           "readin_getRealValue: could not parse 'x1'");
    addRow("every block at once", "methane.xyz",
           shortMd + QStringList{"cube", "espcosmo", "fix", "spinpop", "spindensity", "mdconstrain",
                                 "confine"},
           {"writing density\\.cub", "spherical wallpotenial"});
}

void TestXtbAcceptsCommands::chargeSpinAndParallel_data()
{
    addColumns();
    addRow("cation", "methyl.xyz", {"charge=1"}, {"total charge\\s+1\\.0+ e"});
    addRow("anion", "methyl.xyz", {"charge=-1"}, {"total charge\\s+-1\\.0+ e"});
    addRow("radical", "methyl.xyz", {"uhf=1"});
    addRow("radical cation", "water.xyz", {"charge=1", "uhf=1"}, {"total charge\\s+1\\.0+ e"});
    addRow("triplet dication optimized", "water.xyz",
           {"charge=2", "uhf=2", "task=Geometrical optimization", "level=crude"},
           {"total charge\\s+2\\.0+ e"});
    addRow("two CPUs", "water.xyz", {"cpus=2"}, {"omp threads\\s+:\\s+2\\s"});
    addRow("two CPUs with control input", "water.xyz",
           {"cpus=2", "task=Geometrical optimization", "engine=L-ANCopt"},
           {"omp threads\\s+:\\s+2\\s", "L-ANC optimizer"});
    // xtb 6.5.1 as Debian builds it has no tblite: it names both flags unknown and
    // runs without spin polarization.
    addRow("GFN2 spin polarized", "methyl.xyz", {"uhf=1", "spinpol"}, {},
           "Unknown option '--spinpol' provided");
    addRow("GFN1 spin polarized", "methyl.xyz", {"method=GFN1-xTB", "uhf=1", "spinpol"}, {},
           "Unknown option '--tblite' provided");
}

void TestXtbAcceptsCommands::namesWithBlanksAndQuotes_data()
{
    addColumns();
    addRow("structure with a blank and a quote", "water.xyz", {"structure=it's water.xyz"},
           {"coordinate file\\s+:\\s+it's water\\.xyz"});
    addRow("job name with a blank and a dollar", "water.xyz", {"job=my $job"});
    addRow("both with control input", "water.xyz",
           shortMd + QStringList{"structure=a \"b\" c.xyz", "job=run `1`"},
           {"coordinate file\\s+:\\s+a \"b\" c\\.xyz"});
}

// The job folder as a job gets it: the structure under its own name, input.inp
// (even when empty), and the GFN0-xTB parameters from the xtb folder.
QString TestXtbAcceptsCommands::makeJobFolder(const SettingsSnapshot &settings,
                                              const QString &fixture, const QString &controlInput)
{
    QString folder =
        QDir(workingDir.path()).filePath(QStringLiteral("jobs/%1").arg(jobs.size() + 1));
    if (!QDir().mkpath(folder))
        return {};
    const QDir job(folder);
    const QString data = qEnvironmentVariable("TOVALIN_TEST_DATA");
    if (!QFile::copy(QDir(data).filePath(fixture), job.filePath(settings.selectedStructure)))
        return {};
    QFile input(job.filePath(QStringLiteral("input.inp")));
    if (!input.open(QIODevice::WriteOnly) || input.write(controlInput.toUtf8()) < 0)
        return {};
    if (settings.method == Method::Gfn0 &&
        !QFile::copy(QDir(xtbFolder).filePath(gfn0Parameters), job.filePath(gfn0Parameters)))
        return {};
    return folder;
}

void TestXtbAcceptsCommands::start(Job &job)
{
    if (job.process || job.folder.isEmpty())
        return;
    job.process = std::make_unique<QProcess>();
    job.process->setWorkingDirectory(job.folder);
    job.process->setProcessEnvironment(environment);
    // When GFN0-xTB asks for garbage amounts of memory it sometimes gets them and
    // then runs for minutes; capped, it stops at once with "Cannot allocate memory".
    // The shell caps itself, and so xtb, before it runs the command line; a tiny
    // molecule needs a small part of 1 GiB. (The test itself is not capped: a
    // sanitizer build reserves terabytes of address space.)
    job.process->start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), "ulimit -v 1048576 || exit 125\n" + job.commandLine});
}

XtbRun TestXtbAcceptsCommands::finish(Job &job)
{
    start(job);
    QProcess &shell = *job.process;
    XtbRun run;
    run.finished = shell.waitForFinished(120000);
    if (!run.finished) {
        shell.kill();
        shell.waitForFinished();
    }
    run.exitStatus = shell.exitStatus();
    run.exitCode = shell.exitCode();
    run.errors = QString::fromUtf8(shell.readAllStandardError());
    QFile report(QDir(job.folder).filePath(job.reportName));
    if (report.open(QIODevice::ReadOnly))
        run.report = QString::fromUtf8(report.readAll());
    return run;
}

void TestXtbAcceptsCommands::runRow()
{
    QFETCH(int, job);
    QFETCH(QStringList, reportShows);
    QFETCH(QString, knownLimitation);

    Job &mine = jobs.at(job);
    QVERIFY2(!mine.folder.isEmpty(), "could not set up the job folder");
    for (size_t next = job; next < jobs.size() && next < size_t(job) + runsAtOnce; ++next)
        start(jobs[next]);
    const XtbRun run = finish(mine);
    QVERIFY2(run.finished,
             qPrintable("xtb did not finish within two minutes:\n" + mine.commandLine));
    const QStringList problems = problemsOf(run);
    const QString context = QStringLiteral("\ncommand: ") + mine.commandLine +
                            QStringLiteral("\ninput.inp:\n") + mine.controlInput +
                            QStringLiteral("\nproblems:\n  ") + problems.join("\n  ") +
                            QStringLiteral("\nstandard error:\n") + run.errors.left(1000);

    if (!knownLimitation.isEmpty()) {
        QVERIFY2(!problems.isEmpty() &&
                     (run.errors.contains(knownLimitation) || run.report.contains(knownLimitation)),
                 qPrintable("xtb no longer says \"" + knownLimitation +
                            "\": it may now handle this case; make it an ordinary row." + context));
        return;
    }
    QVERIFY2(problems.isEmpty(),
             qPrintable("xtb did not take the command as it stands." + context));
    for (const QString &pattern : reportShows) {
        const QRegularExpression shows(pattern);
        QVERIFY2(shows.isValid(), qPrintable(pattern));
        QVERIFY2(shows.match(run.report).hasMatch(),
                 qPrintable("the report does not show /" + pattern + "/" + context));
    }
}

QTEST_GUILESS_MAIN(TestXtbAcceptsCommands)
#include "tst_xtb_accepts_commands.moc"
