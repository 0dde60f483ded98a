// job.sh and its sbatch command: the text a person reads, the CPUs a job asks for,
// and, run by bash with a stand-in xtb, that names and folders with blanks, quotes,
// $(...) and back quotes stay names: xtb runs in the job folder and nothing else runs.
// The same for a study's job array: its --array line, its sbatch command, which jobs
// can go as one, and each task running its own job in its own folder.

#include "slurm/job_script.h"
#include "slurm_test_support.h"
#include "support/planted_link.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace slurmtest;

// The slots sbatchArguments, arraySbatchArguments and arrayProblem share their names with the
// functions they test. Inside the class the slot is found first, so the functions are called with
// a leading ::, and leaving it out would not compile.
class TestJobScript : public QObject
{
    Q_OBJECT
  private slots:
    void scriptReadsAsWritten();
    void sbatchLinesComeBeforeTheFirstCommand();
    void cpus_data();
    void cpus();
    void sbatchArguments_data();
    void sbatchArguments();
    void exitStatusText_data();
    void exitStatusText();
    void runsOnlyXtbInTheJobFolder_data();
    void runsOnlyXtbInTheJobFolder();
    void arrayTasks_data();
    void arrayTasks();
    void arraySbatchArguments_data();
    void arraySbatchArguments();
    void arrayScriptReadsAsWritten();
    void arrayProblem_data();
    void arrayProblem();
    void eachTaskRunsItsOwnJob_data();
    void eachTaskRunsItsOwnJob();
    void scriptsTakeThePlaceOfALink_data();
    void scriptsTakeThePlaceOfALink();
};

// Lets a QVector<JobRequest> be a column in arrayProblem_data. The macro has to stand outside any
// namespace and before that first use.
Q_DECLARE_METATYPE(JobRequest)

namespace {

// The text stored in the link itself, where QFile::symLinkTarget gives an absolute path and so
// hides whether the link is relative. Empty when the path is no link or cannot be read.
QByteArray linkText(const QString &path)
{
    char text[4096];
    // readlink writes no closing \0, so the byte array is built with the size it returns; -1
    // stands for a failure.
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return size < 0 ? QByteArray() : QByteArray(text, int(size));
}

// Fills in a request only and creates nothing on disk; a test that needs the job folder makes it
// itself. The folder is the study folder plus the job's name, which puts the jobs of one study
// side by side as arrayProblem demands.
JobRequest studyJob(const QString &studyFolder, const QString &name, int row, int atOnce)
{
    JobRequest request;
    request.jobName = name;
    request.jobFolder = paths::join(studyFolder, name);
    request.xtbFolder = QStringLiteral("/usr/bin");
    // The command starts with a blank because the script sets it directly behind the path of xtb.
    // File names go through shellWord, so that a name like "c 1" stays one word; the > between
    // them stays bare, as bash has to act on it.
    request.finalCommand = QStringLiteral(" --gfn 2 ") + shellWord(name + QStringLiteral(".xyz")) +
                           QStringLiteral(" > ") + shellWord(name + QStringLiteral(".out"));
    request.study = {QStringLiteral("study-1"), row, atOnce};
    return request;
}

QVector<JobRequest> studyJobs(const QString &studyFolder, const QStringList &names, int atOnce)
{
    QVector<JobRequest> requests;
    // The size is taken before the request is added, so the jobs a, b and c get the rows 0, 1 and
    // 2.
    for (const QString &name : names)
        requests << studyJob(studyFolder, name, requests.size(), atOnce);
    return requests;
}

} // namespace

void TestJobScript::scriptReadsAsWritten()
{
    JobRequest request;
    request.jobName = QStringLiteral("job_1");
    request.jobFolder = QStringLiteral("/data/mol/job_1");
    request.xtbFolder = QStringLiteral("/opt/xtb/bin");
    // The redirection stands in the middle: bash takes out "> job_1.out" and still hands
    // --parallel 2 to xtb.
    request.finalCommand = QStringLiteral(" --gfn 2 water.xyz --opt > job_1.out --parallel 2");
    // The cluster settings below leave cpusPerTask empty, so this 2 decides both --cpus-per-task
    // and OMP_NUM_THREADS.
    request.settings.cpus = QStringLiteral("2");
    SlurmSettings settings;
    settings.partition = QStringLiteral("short");
    settings.timeLimit = QStringLiteral("2:00:00");
    settings.memory = QStringLiteral("4G");
    settings.account = QStringLiteral("chem");
    settings.qos = QStringLiteral("normal");
    settings.extraLines = QStringLiteral("#SBATCH --mail-type=END\n#SBATCH --constraint=avx2\n");

    // The whole text is compared because the order of its lines counts. The cd comes first, so
    // that job.exit and job_1.err are those of the job folder. The old job.exit goes before xtb
    // starts, so that it is not read as this run's result. status=$? follows xtb directly, since
    // the echo after it would overwrite $? with its own status.
    QCOMPARE(
        jobScript(request, settings, request.jobFolder),
        QStringLiteral("#!/bin/bash\n"
                       "# The xtb job job_1, written by Tovalin. To submit it by hand:\n"
                       "#   sbatch --job-name=job_1 --chdir=/data/mol/job_1 "
                       "--output=/data/mol/job_1/slurm-%j.out /data/mol/job_1/job.sh\n"
                       "#SBATCH --partition=short\n"
                       "#SBATCH --time=2:00:00\n"
                       "#SBATCH --cpus-per-task=2\n"
                       "#SBATCH --mem=4G\n"
                       "#SBATCH --account=chem\n"
                       "#SBATCH --qos=normal\n"
                       "#SBATCH --mail-type=END\n"
                       "#SBATCH --constraint=avx2\n"
                       "\n"
                       "# Slurm starts the script in the job folder, or in /tmp where it cannot.\n"
                       "cd /data/mol/job_1 || exit 1\n"
                       "rm -f job.exit\n"
                       "export OMP_NUM_THREADS=2\n"
                       "export OMP_STACKSIZE=4G\n"
                       "ulimit -s unlimited\n"
                       "# xtb writes its report line by line, so that it can be followed while the "
                       "job runs.\n"
                       "export GFORTRAN_UNBUFFERED_PRECONNECTED=y\n"
                       "# xtb's error stream; its last line says how xtb ended.\n"
                       "exec 2> job_1.err\n"
                       "/opt/xtb/bin/xtb --gfn 2 water.xyz --opt > job_1.out --parallel 2\n"
                       "status=$?\n"
                       "echo \"$status\" > job.exit\n"
                       "exit \"$status\"\n"));

    // Empty fields are left to the cluster; the cluster's own xtb folder wins.
    SlurmSettings bare;
    // The slash at the end must not double: the expected path is /cluster/xtb/xtb. The request
    // still names /opt/xtb/bin, which is passed over here.
    bare.xtbFolder = QStringLiteral("/cluster/xtb/");
    request.settings.cpus.clear();
    // The last argument is the folder where the script will run, which may differ from the
    // request's own jobFolder; the cd line has to follow the argument.
    const QString script = jobScript(request, bare, QStringLiteral("/scratch/u/1234"));
    // Only the CPU line is left, with 1 as the fallback: partition, time, memory, account and qos
    // are not written when they are empty.
    QCOMPARE(script.count(QStringLiteral("#SBATCH")), 1);
    QVERIFY(script.contains(QStringLiteral("\n#SBATCH --cpus-per-task=1\n\n")));
    QVERIFY(script.contains(QStringLiteral("\ncd /scratch/u/1234 || exit 1\n")));
    QVERIFY(script.contains(QStringLiteral("\n/cluster/xtb/xtb --gfn 2 water.xyz")));
}

// sbatch reads #SBATCH lines only up to the first command.
void TestJobScript::sbatchLinesComeBeforeTheFirstCommand()
{
    JobRequest request;
    // The script's opening comment names the job. If the line break went in as it is, "lines"
    // would stand on a line without #, and sbatch would take that for the first command and ignore
    // the #SBATCH lines after it.
    request.jobName = QStringLiteral("two\nlines");
    request.jobFolder = QStringLiteral("/data/two\nlines");
    SlurmSettings settings;
    settings.partition = QStringLiteral("local");
    // A blank line between two extra lines does not count as a command, and the last one has no
    // line end of its own, so the script has to add it.
    settings.extraLines = QStringLiteral("#SBATCH --hold\n\n#SBATCH --comment=last");
    const QStringList lines = jobScript(request, settings, request.jobFolder).split('\n');
    // -1 means not found. The loop keeps the last #SBATCH line but only the first line that is
    // neither blank nor a comment, which makes the comparison below the strictest one possible.
    int firstCommand = -1;
    int lastSbatch = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("#SBATCH")))
            lastSbatch = i;
        else if (firstCommand < 0 && !lines[i].trimmed().isEmpty() && !lines[i].startsWith('#'))
            firstCommand = i;
    }
    QVERIFY(lastSbatch > 0);
    // This fails as well when no command is found, as firstCommand is then still -1.
    QVERIFY2(lastSbatch < firstCommand, qPrintable(lines.join('\n')));
    QCOMPARE(lines[lastSbatch], QStringLiteral("#SBATCH --comment=last"));
}

void TestJobScript::cpus_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("numberOfCpus");
    QTest::addColumn<int>("cpus");
    // The cluster's setting is tried first, then the job's own number, then 1. A value counts only
    // if it is a number above zero.
    QTest::newRow("neither: 1") << ""
                                << "" << 1;
    QTest::newRow("the job's Number of CPUs") << ""
                                              << "4" << 4;
    QTest::newRow("the setting wins") << "8"
                                      << "4" << 8;
    QTest::newRow("Number of CPUs that is no number") << ""
                                                      << "four" << 1;
    QTest::newRow("zero CPUs") << ""
                               << "0" << 1;
    // An unusable setting does not lead straight to 1: -2 is passed over and the job's 3 is used.
    QTest::newRow("negative setting falls back") << "-2"
                                                 << "3" << 3;
}

void TestJobScript::cpus()
{
    QFETCH(QString, setting);
    QFETCH(QString, numberOfCpus);
    QFETCH(int, cpus);
    SlurmSettings settings;
    settings.cpusPerTask = setting;
    SettingsSnapshot snapshot;
    snapshot.cpus = numberOfCpus;
    QCOMPARE(cpusPerTask(settings, snapshot), cpus);
}

void TestJobScript::sbatchArguments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("arguments");
    // These go to sbatch as a list, without a shell in between, so no row has quoting added around
    // a value.
    QTest::newRow("plain") << "job_1"
                           << "/d/job_1"
                           << QStringList{"--parsable", "--job-name=job_1", "--chdir=/d/job_1",
                                          "--output=/d/job_1/slurm-%j.out", "/d/job_1/job.sh"};
    QTest::newRow("blanks and quotes stay in one argument")
        << "my 'job'"
        << "/d/my 'job'"
        << QStringList{"--parsable", "--job-name=my 'job'", "--chdir=/d/my 'job'",
                       "--output=/d/my 'job'/slurm-%j.out", "/d/my 'job'/job.sh"};
    // Only --output is a pattern in which sbatch replaces % signs. So /d/50%x is doubled to
    // /d/50%%x there, while --chdir and the script's path keep the single sign; doubled, they
    // would name another folder.
    QTest::newRow("percent in the folder is doubled for sbatch")
        << "50%x"
        << "/d/50%x"
        << QStringList{"--parsable", "--job-name=50%x", "--chdir=/d/50%x",
                       "--output=/d/50%%x/slurm-%j.out", "/d/50%x/job.sh"};
    // A backslash in the pattern makes sbatch replace nothing in it. The folder's % therefore
    // stays single, unlike in the row before, and just the backslash is doubled.
    QTest::newRow("backslash: doubled, nothing replaced")
        << "a\\b"
        << "/d/a\\b%"
        << QStringList{"--parsable", "--job-name=a\\b", "--chdir=/d/a\\b%",
                       "--output=/d/a\\\\b%/slurm-%j.out", "/d/a\\b%/job.sh"};
    // An empty name leaves the option out instead of passing an empty --job-name=.
    QTest::newRow("no name: sbatch names the job after its script")
        << ""
        << "/d" << QStringList{"--parsable", "--chdir=/d", "--output=/d/slurm-%j.out", "/d/job.sh"};
}

void TestJobScript::sbatchArguments()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    QCOMPARE(::sbatchArguments(name, folder), arguments);
}

void TestJobScript::exitStatusText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("status"); // -1: none
    QTest::newRow("zero") << QByteArray("0\n") << 0;
    QTest::newRow("one") << QByteArray("1\n") << 1;
    // A shell reports a program ended by a signal as 128 plus the signal's number: 139 is 128 +
    // 11, a segmentation fault.
    QTest::newRow("signal in the shell's way") << QByteArray("139\n") << 139;
    QTest::newRow("without line end") << QByteArray("2") << 2;
    // The shell creates job.exit before echo writes to it, so a reader can meet an empty file.
    // That must count as no status yet, not as 0, which would pass for success.
    QTest::newRow("empty: not written yet") << QByteArray() << -1;
    QTest::newRow("not a number") << QByteArray("x\n") << -1;
    // An exit status is one byte, 0 to 255, so 256 cannot come from the script.
    QTest::newRow("out of range") << QByteArray("256\n") << -1;
}

void TestJobScript::exitStatusText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, status);
    // -1 lies outside that range and so can stand for no status without being mistaken for one.
    QCOMPARE(readExitStatusText(text).value_or(-1), status);
}

void TestJobScript::runsOnlyXtbInTheJobFolder_data()
{
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<QString>("structureName");
    QTest::addColumn<QString>("folderName");
    // Job, structure and folder names reach the script by different ways: the comment, the error
    // file and the command line, and the cd. Each row makes all three awkward at once.
    QTest::newRow("blanks") << "my job"
                            << "my water.xyz"
                            << "my molecules";
    QTest::newRow("quotes") << "it's \"the\" job"
                            << "it's.xyz"
                            << "say \"hi\"";
    QTest::newRow("command substitution") << "$(touch pwned)"
                                          << "$(touch pwned).xyz"
                                          << "$(touch pwned)";
    QTest::newRow("back quotes and separators") << "`touch pwned`;touch pwned&&x|y"
                                                << "`touch pwned`.xyz"
                                                << "a;b `touch pwned`";
    // The job name holds a real line break, the structure name a backslash followed by the letter
    // n. The two must not turn into each other on their way through the script.
    QTest::newRow("line break, percent, backslash") << "two\nlines $(touch pwned)"
                                                    << "50% \\n.xyz"
                                                    << "back\\slash 100%";
}

void TestJobScript::runsOnlyXtbInTheJobFolder()
{
    QFETCH(QString, jobName);
    QFETCH(QString, structureName);
    QFETCH(QString, folderName);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The path of xtb stands in the script too, so its folder also carries commands that would
    // leave a file named pwned if bash ran them.
    const QString xtbFolder = root.filePath(QStringLiteral("xtb `touch pwned` $(touch pwned)"));
    QVERIFY(writeStandInXtb(xtbFolder, "pwd > stand-in.cwd\n"
                                       "printf '%s\\0' \"$@\" > stand-in.args\n"
                                       "echo \"threads $OMP_NUM_THREADS\"\n"
                                       "echo 'xtb says this on its error stream' >&2\n"
                                       "exit 3\n"));
    JobRequest request =
        prepareJob(root.filePath(folderName), jobName, optimization(), xtbFolder, structureName);
    request.settings.cpus = QStringLiteral("2");
    QVERIFY(writeFile(paths::join(request.jobFolder, jobScriptName),
                      jobScript(request, SlurmSettings{}, request.jobFolder).toLocal8Bit()));
    // A leftover status of an earlier run is not taken for this one.
    QVERIFY(writeFile(paths::join(request.jobFolder, exitStatusFileName), "0\n"));

    // Slurm starts the script elsewhere: in the folder sbatch ran in.
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QProcess bash;
    bash.setWorkingDirectory(elsewhere);
    bash.start(QStringLiteral("/bin/bash"), {paths::join(request.jobFolder, jobScriptName)});
    QVERIFY(bash.waitForFinished(10000));
    // The script ends with xtb's status, not with that of the echo that writes job.exit, which
    // would be 0.
    QCOMPARE(bash.exitCode(), 3);

    const auto inJobFolder = [&](const QString &name) {
        return readFile(paths::join(request.jobFolder, name));
    };
    QCOMPARE(QString::fromLocal8Bit(inJobFolder(QStringLiteral("stand-in.cwd"))).trimmed(),
             QDir(request.jobFolder).canonicalPath());
    const QList<QByteArray> arguments = inJobFolder(QStringLiteral("stand-in.args")).split('\0');
    // The structure's name must be one whole argument, so the list is searched for an equal
    // element. In the message each \0 becomes |, since as a C string the text would otherwise end
    // after the first argument.
    QVERIFY2(arguments.contains(structureName.toLocal8Bit()),
             inJobFolder(QStringLiteral("stand-in.args")).replace('\0', '|').constData());
    // The 2 comes from settings.cpus by way of OMP_NUM_THREADS. As the file must hold this line
    // alone, it also shows that the error stream did not end up in it.
    QCOMPARE(inJobFolder(jobName + QStringLiteral(".out")), QByteArray("threads 2\n"));
    QCOMPARE(inJobFolder(errorFileName(jobName)),
             QByteArray("xtb says this on its error stream\n"));
    // The 3 has replaced the 0 planted before the run.
    QCOMPARE(inJobFolder(exitStatusFileName), QByteArray("3\n"));
    // The script sends its error stream to a file shortly before xtb starts. What bash complains
    // about before that, such as a cd that fails, would arrive here.
    QCOMPARE(bash.readAllStandardError(), QByteArray());

    // The whole tree is searched, hidden files included, because a stray command could have run in
    // the job folder or in the one bash was started in. The names under test contain pwned but do
    // not start with it, so they do not match.
    QDirIterator everything(root.path(), QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
    while (everything.hasNext()) {
        const QString name = QFileInfo(everything.next()).fileName();
        QVERIFY2(!name.startsWith(QLatin1String("pwned")), qPrintable(everything.filePath()));
    }
}

void TestJobScript::arrayTasks_data()
{
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<int>("atOnce");
    QTest::addColumn<QString>("text");
    // Neighbouring rows are joined into a range, and the number after % is how many tasks may run
    // at the same time; 0 means no limit and leaves the % out.
    QTest::newRow("six, two at once") << QVector<int>{0, 1, 2, 3, 4, 5} << 2 << "0-5%2";
    QTest::newRow("six, no limit") << QVector<int>{0, 1, 2, 3, 4, 5} << 0 << "0-5";
    QTest::newRow("one") << QVector<int>{0} << 0 << "0";
    // Sorted, the rows are 0, 1, 3, 5, 6 and 7. The runs in them give 0-1, 3 and 5-7, and the
    // limit comes once, after the whole list.
    QTest::newRow("rows in any order, with gaps")
        << QVector<int>{7, 0, 3, 1, 5, 6} << 1 << "0-1,3,5-7%1";
    // The lambda is called on the spot and hands over the rows from 999 down to 0. They must still
    // come out as one range, not as a list of a thousand numbers.
    QTest::newRow("a thousand") << [] {
        QVector<int> rows;
        for (int row = 999; row >= 0; --row)
            rows << row;
        return rows;
    }() << 50 << "0-999%50";
}

void TestJobScript::arrayTasks()
{
    QFETCH(QVector<int>, rows);
    QFETCH(int, atOnce);
    QFETCH(QString, text);
    QCOMPARE(arrayTasksText(rows, atOnce), text);
}

void TestJobScript::arraySbatchArguments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("arguments");
    // In sbatch's pattern %A is the array's job number and %a the task's number. slurm-tasks/%a is
    // the link to that task's job folder, so each task's output lands beside its own job's files.
    QTest::newRow("plain") << "conformers"
                           << "/d/conformers"
                           << QStringList{"--parsable", "--job-name=conformers",
                                          "--chdir=/d/conformers",
                                          "--output=slurm-tasks/%a/slurm-%A_%a.out",
                                          "/d/conformers/slurm-array.sh"};
    // The output file is named from the working folder: a folder's % and backslash are
    // never read by sbatch.
    QTest::newRow("blanks, quotes, percent and backslash stay as they are")
        << "50% 'a\\b'"
        << "/d/50% 'a\\b'"
        << QStringList{"--parsable", "--job-name=50% 'a\\b'", "--chdir=/d/50% 'a\\b'",
                       "--output=slurm-tasks/%a/slurm-%A_%a.out", "/d/50% 'a\\b'/slurm-array.sh"};
}

void TestJobScript::arraySbatchArguments()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    QCOMPARE(::arraySbatchArguments(name, folder), arguments);
}

void TestJobScript::arrayScriptReadsAsWritten()
{
    QVector<JobRequest> requests =
        studyJobs(QStringLiteral("/data/my study"), {"c 1", "c 2", "c 3", "c 4"}, 2);
    // Every job gets the same number, since the array has one --cpus-per-task line for all its
    // tasks.
    for (JobRequest &request : requests)
        request.settings.cpus = QStringLiteral("4");
    SlurmSettings settings;
    settings.partition = QStringLiteral("short");
    settings.timeLimit = QStringLiteral("1:00:00");
    settings.memory = QStringLiteral("2G");
    settings.extraLines = QStringLiteral("#SBATCH --constraint=avx2\n");
    // In the cd line the folder is in single quotes but the task number is in double quotes
    // outside them, as bash has to fill it in when the task runs. exec replaces the shell with the
    // one that runs job.sh, so the task's exit status is that of job.sh.
    QCOMPARE(arrayScript(requests, settings, QStringLiteral("/scratch/u/my study")),
             QStringLiteral("#!/bin/bash\n"
                            "# The xtb study 'my study', its 4 jobs as one job array, written by "
                            "Tovalin. To submit it by hand:\n"
                            "#   sbatch '--job-name=my study' '--chdir=/scratch/u/my study' "
                            "--output=slurm-tasks/%a/slurm-%A_%a.out "
                            "'/scratch/u/my study/slurm-array.sh'\n"
                            "#SBATCH --array=0-3%2\n"
                            "#SBATCH --partition=short\n"
                            "#SBATCH --time=1:00:00\n"
                            "#SBATCH --cpus-per-task=4\n"
                            "#SBATCH --mem=2G\n"
                            "#SBATCH --constraint=avx2\n"
                            "\n"
                            "# Task i runs the job of the study's row i, with that job's own "
                            "job.sh.\n"
                            "cd '/scratch/u/my study/slurm-tasks'/\"$SLURM_ARRAY_TASK_ID\" || "
                            "exit 1\n"
                            "exec bash job.sh\n"));

    // No limit: no %; the #SBATCH lines a job of its own gets.
    for (JobRequest &request : requests)
        request.study.atOnce = 0;
    // With bare settings two #SBATCH lines remain: the array with its rows but no %, and the CPUs,
    // still 4 from the requests.
    const QString script = arrayScript(requests, SlurmSettings{}, QStringLiteral("/s"));
    QVERIFY(
        script.contains(QStringLiteral("\n#SBATCH --array=0-3\n#SBATCH --cpus-per-task=4\n\n")));
    QCOMPARE(script.count(QStringLiteral("#SBATCH")), 2);
}

void TestJobScript::arrayProblem_data()
{
    QTest::addColumn<QVector<JobRequest>>("requests");
    QTest::addColumn<QString>("problem"); // empty: none
    // A study without a fault. Most rows below copy it and spoil one thing, so the line they
    // expect can have only that one cause.
    const QVector<JobRequest> study = studyJobs("/d/study", {"a", "b", "c"}, 0);
    QTest::newRow("one study") << study << "";
    // Odd names are no reason to refuse. slurm-array without its .sh passes too: only the exact
    // names of the array's own files are taken.
    QTest::newRow("odd names") << studyJobs("/d/s'1", {"$(x)", "a\nb", "-c", "slurm-array"}, 3)
                               << "";
    QTest::newRow("no jobs") << QVector<JobRequest>{} << "no jobs";
    QVector<JobRequest> twoStudies = study;
    twoStudies[1].study.studyId = "study-2";
    QTest::newRow("two studies") << twoStudies << "the jobs are not of one study";
    QVector<JobRequest> noStudy = study;
    noStudy[2].study = {};
    QTest::newRow("a job of its own") << noStudy << "the jobs are not of one study";
    QVector<JobRequest> twoLimits = study;
    // An --array line has room for one limit, so jobs that ask for different ones cannot go
    // together.
    twoLimits[0].study.atOnce = 1;
    QTest::newRow("two limits") << twoLimits << "the jobs are not of one study";
    QVector<JobRequest> sameRow = study;
    // Rows 0, 1 and 0: task 0 would have to run both a and c, and slurm-tasks/0 can lead to only
    // one of them.
    sameRow[2].study.row = 0;
    QTest::newRow("a row twice") << sameRow << "the rows of the study repeat";
    QVector<JobRequest> elsewhere = study;
    // The links in slurm-tasks are relative, like ../b, and so reach only folders that lie
    // directly in the study folder.
    elsewhere[1].jobFolder = "/d/other/b";
    QTest::newRow("a folder elsewhere") << elsewhere << "the job folders are not side by side";
    // The study folder holds slurm-tasks and slurm-array.sh beside the job folders, so a job of
    // either name would sit where one of them has to go.
    QTest::newRow("a job named as the links")
        << studyJobs("/d/study", {"a", "slurm-tasks"}, 0) << "a job folder is named slurm-tasks";
    QTest::newRow("a job named as the script")
        << studyJobs("/d/study", {"slurm-array.sh"}, 0) << "a job folder is named slurm-array.sh";
}

void TestJobScript::arrayProblem()
{
    QFETCH(QVector<JobRequest>, requests);
    QFETCH(QString, problem);
    QCOMPARE(::arrayProblem(requests).value_or(QString()), problem);
}

void TestJobScript::eachTaskRunsItsOwnJob_data()
{
    QTest::addColumn<QString>("studyName");
    QTest::addColumn<QStringList>("jobNames");
    QTest::newRow("blanks") << "my study" << QStringList{"job 1", "job 2", "job 3"};
    QTest::newRow("quotes, $(...), back quotes")
        << "it's \"$(touch pwned)\"" << QStringList{"it's", "$(touch pwned)", "`touch pwned`;x"};
    // A name like -n could be read as an option by a command that gets it as a bare word.
    QTest::newRow("line break, percent, backslash, dash")
        << "50% \\n"
        << QStringList{"two\nlines", "-n", "100%\\"};
}

// bash runs slurm-array.sh as Slurm would, from elsewhere with the task's number in
// SLURM_ARRAY_TASK_ID: each task's xtb runs in its own job's folder, with its own
// error file and exit status, and nothing else runs.
void TestJobScript::eachTaskRunsItsOwnJob()
{
    QFETCH(QString, studyName);
    QFETCH(QStringList, jobNames);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString xtbFolder = root.filePath(QStringLiteral("xtb $(touch pwned)"));
    QVERIFY(writeStandInXtb(xtbFolder, "pwd > stand-in.cwd\n"
                                       "echo \"$SLURM_ARRAY_TASK_ID\" >&2\n"
                                       "exit \"$SLURM_ARRAY_TASK_ID\"\n"));
    const QString studyFolder = root.filePath(studyName);
    QVector<JobRequest> requests;
    // Rows in another order than the jobs are handed over in.
    for (int i = 0; i < jobNames.size(); ++i) {
        JobRequest request = prepareJob(studyFolder, jobNames[i], {}, xtbFolder);
        // With three jobs the rows are 1, 2 and 0, so code that used the position in the list in
        // place of the row would start the wrong job.
        request.study = {QStringLiteral("study-1"), (i + 1) % int(jobNames.size()), 2};
        requests << request;
    }
    QVERIFY(!::arrayProblem(requests));
    QCOMPARE(studyFolderOf(requests), studyFolder);
    // std::nullopt means that the files were written; otherwise the result holds the problem. The
    // second call meets links that already exist and has to cope with them.
    QCOMPARE(writeArrayFiles(requests, SlurmSettings{}, studyFolder), std::nullopt);
    // Written again over the first files, as a study run again in its folder is.
    QCOMPARE(writeArrayFiles(requests, SlurmSettings{}, studyFolder), std::nullopt);
    // Row 1 belongs to the first request, as the rows are shifted by one.
    QCOMPARE(QFile::symLinkTarget(paths::join(studyFolder, "slurm-tasks/1")),
             requests[0].jobFolder);
    // Relative, so that it leads to the job's folder on the cluster too.
    QCOMPARE(linkText(paths::join(studyFolder, "slurm-tasks/1")),
             "../" + jobNames[0].toLocal8Bit());

    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    // One bash for each task, one after the other. The environment is a copy of this process's own
    // with the task number added, so that PATH and the rest stay as they are.
    for (const JobRequest &request : requests) {
        QProcess bash;
        bash.setWorkingDirectory(elsewhere);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SLURM_ARRAY_TASK_ID"),
                           QString::number(request.study.row));
        bash.setProcessEnvironment(environment);
        bash.start(QStringLiteral("/bin/bash"), {paths::join(studyFolder, arrayScriptName)});
        QVERIFY(bash.waitForFinished(10000));
        // The status passes from xtb through job.sh and slurm-array.sh unchanged: 1, 2 and 0 in
        // the order of the requests.
        QCOMPARE(bash.exitCode(), request.study.row);
        QCOMPARE(bash.readAllStandardError(), QByteArray());
        const auto inJobFolder = [&](const QString &name) {
            return readFile(paths::join(request.jobFolder, name));
        };
        QCOMPARE(QString::fromLocal8Bit(inJobFolder(QStringLiteral("stand-in.cwd"))).trimmed(),
                 QDir(request.jobFolder).canonicalPath());
        // The file holds this row's number and nothing more, so no other task wrote to it.
        QCOMPARE(inJobFolder(errorFileName(request.jobName)),
                 QByteArray::number(request.study.row) + '\n');
        QCOMPARE(inJobFolder(exitStatusFileName), QByteArray::number(request.study.row) + '\n');
    }

    QDirIterator everything(root.path(), QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
    while (everything.hasNext()) {
        const QString name = QFileInfo(everything.next()).fileName();
        QVERIFY2(!name.startsWith(QLatin1String("pwned")), qPrintable(everything.filePath()));
    }
}

void TestJobScript::scriptsTakeThePlaceOfALink_data()
{
    QTest::addColumn<QString>("linkAt"); // in the study folder
    QTest::addColumn<bool>("asArray");
    // linkAt and asArray belong together: asArray picks the function that writes the script, and
    // linkAt has to be a file which that function writes.
    QTest::newRow("a job's job.sh") << "job_1/job.sh" << false;
    QTest::newRow("the job.sh of an array's task") << "job_2/job.sh" << true;
    QTest::newRow("slurm-array.sh") << "slurm-array.sh" << true;
}

// A folder used again, where a script goes, holds a symbolic link to a file of the
// chemist's elsewhere: the script takes the link's place, and that file stays as it
// was.
void TestJobScript::scriptsTakeThePlaceOfALink()
{
    QFETCH(QString, linkAt);
    QFETCH(bool, asArray);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString studyFolder = root.filePath(QStringLiteral("study_1"));
    const QVector<JobRequest> requests = studyJobs(studyFolder, {"job_1", "job_2"}, 0);
    // The requests only name their folders; these have to exist before a link can be put in one
    // and a script written.
    for (const JobRequest &request : requests)
        QVERIFY(QDir().mkpath(request.jobFolder));
    const QString written = paths::join(studyFolder, linkAt);
    const QString target = root.filePath(QStringLiteral(".bashrc"));
    QVERIFY(plantLink(written, target));

    QString expected;
    if (!asArray) {
        QCOMPARE(writeJobScript(requests[0], SlurmSettings{}, requests[0].jobFolder), std::nullopt);
        expected = jobScript(requests[0], SlurmSettings{}, requests[0].jobFolder);
    } else {
        QCOMPARE(writeArrayFiles(requests, SlurmSettings{}, studyFolder), std::nullopt);
        // writeArrayFiles writes the array's script and the job.sh of each job. The link lies at
        // one of them, and the text expected there depends on which; requests[1] is job_2, the one
        // named in the table.
        expected = linkAt == arrayScriptName
                       ? arrayScript(requests, SlurmSettings{}, studyFolder)
                       : jobScript(requests[1], SlurmSettings{}, requests[1].jobFolder);
    }
    // Checked before the contents, because reading follows a link: had the script been written
    // through it, the next comparison would still hold.
    QCOMPARE(entryKind(written), QStringLiteral("file"));
    QCOMPARE(readFile(written), expected.toLocal8Bit());
    // Opening the link for writing would have emptied the file it leads to, so unchanged bytes
    // show that the link itself was replaced.
    QCOMPARE(readFile(target), linkTargetBytes);
}

QTEST_APPLESS_MAIN(TestJobScript)
#include "tst_job_script.moc"
