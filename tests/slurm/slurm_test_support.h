// What the Slurm tests share: job folders prepared the way RUN JOB prepares them;
// stand-ins for xtb; the local test cluster (is it
// up, does it keep accounting); a record of what a backend signalled; and the
// processes working in a folder.
#pragma once

#include "common/paths.h"
#include "common/shell_word.h"
#include "jobs/job_backend.h"
#include "jobs/job_paths.h"
#include "support/steady_md.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <unistd.h>

namespace slurmtest {

inline QString dataFile(const QString &name)
{
    return QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(name);
}

inline bool writeFile(const QString &path, const QByteArray &text,
                      QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    return !permissions || file.setPermissions(permissions);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program named xtb in the folder, running the shell text given.
inline bool writeStandInXtb(const QString &folder, const QByteArray &body)
{
    return QDir().mkpath(folder) &&
           writeFile(paths::join(folder, QStringLiteral("xtb")), "#!/bin/bash\n" + body,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// What a job has xtb do: the arguments between the structure and the report's
// redirection, and the control input xtb reads from input.inp, written as the
// window's builders write them.
struct XtbRun
{
    QString arguments;
    QString controlInput;
};
inline XtbRun singlePoint()
{
    return {};
}
inline XtbRun optimization()
{
    return {QStringLiteral("--opt "), {}};
}
inline XtbRun moleculeDynamics(const QString &picoseconds)
{
    return {QStringLiteral("--input input.inp --md "),
            QStringLiteral("$md\n    time=%1\n    step=%2\n$end\n")
                .arg(picoseconds, steadyWaterMdStep)};
}

// The request RUN JOB makes for water.xyz (copied into structureFolder under the
// structure name) with the final command " --gfn 2 <structure> <arguments>> <job
// name>.out", and the job folder made as RUN JOB makes it: the structure copied in and
// input.inp written.
inline JobRequest prepareJob(const QString &structureFolder, const QString &jobName,
                             const XtbRun &run = {},
                             const QString &xtbFolder = QStringLiteral("/usr/bin"),
                             const QString &structureName = QStringLiteral("water.xyz"))
{
    JobRequest request;
    request.id = JobId::create();
    request.jobName = jobName;
    request.structurePath = paths::join(structureFolder, structureName);
    request.jobFolder = jobFolderFor(request.structurePath, jobName);
    request.controlInput = run.controlInput;
    request.finalCommand = QStringLiteral(" --gfn 2 ") + shellWord(structureName) +
                           QLatin1Char(' ') + run.arguments + QStringLiteral("> ") +
                           shellWord(jobName + QStringLiteral(".out"));
    request.xtbFolder = xtbFolder;
    request.settings.jobName = jobName;
    request.settings.selectedStructure = structureName;
    const QString structureCopy = paths::join(request.jobFolder, structureName);
    QFile::remove(request.structurePath);
    QFile::remove(structureCopy);
    // A test without its folder would only fail later, and for a reason hard to see.
    if (!QDir().mkpath(request.jobFolder) ||
        !QFile::copy(dataFile(QStringLiteral("water.xyz")), request.structurePath) ||
        !QFile::copy(request.structurePath, structureCopy) ||
        !writeFile(paths::join(request.jobFolder, QStringLiteral("input.inp")),
                   request.controlInput.toLocal8Bit()))
        qFatal("could not prepare the job folder %s (is TOVALIN_TEST_DATA set? ctest sets it)",
               qPrintable(request.jobFolder));
    return request;
}

// A command run to its end, for the tests' own looks at the cluster.
struct Finished
{
    int exitCode = -1;
    QString out;
    QString err;
};
inline Finished runToEnd(const QString &program, const QStringList &arguments,
                         int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, QStringLiteral("no answer")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Why the Slurm tests cannot run here, or nothing when the local cluster answers.
inline QString clusterMissing()
{
    if (::geteuid() != 0)
        return QStringLiteral("the local Slurm cluster runs as root; run as root (./test.sh "
                              "starts it with scripts/slurm-local.sh up)");
    if (qEnvironmentVariableIsEmpty("SLURM_CONF"))
        return QStringLiteral("SLURM_CONF is not set: start the cluster with "
                              "scripts/slurm-local.sh up and pass what "
                              "scripts/slurm-local.sh env prints");
    const Finished ping = runToEnd(QStringLiteral("scontrol"), {QStringLiteral("ping")}, 30000);
    if (!ping.out.contains(QLatin1String("is UP")))
        return QStringLiteral("the Slurm controller of SLURM_CONF does not answer: ") +
               ping.out.trimmed() + ping.err.trimmed();
    return {};
}

// The jobs Slurm still has pending or running whose script lies below the folder, as
// "id name state": what a test left on the cluster. Other test programs may have jobs
// there at the same time.
inline QStringList jobsLeftBelow(const QString &folder)
{
    QStringList left;
    const Finished queue = runToEnd(QStringLiteral("squeue"), {"-h", "-o", "%i %j %T|%o"});
    for (const QString &line : queue.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.section(QLatin1Char('|'), -1).startsWith(folder + QLatin1Char('/')))
            left << line.section(QLatin1Char('|'), 0, -2);
    return left;
}

#define SKIP_WITHOUT_CLUSTER()                                                                     \
    do {                                                                                           \
        const QString missing = slurmtest::clusterMissing();                                       \
        if (!missing.isEmpty())                                                                    \
            QSKIP(qPrintable(missing));                                                            \
    } while (false)

// Whether the cluster keeps accounting (sacct works): the harness runs the Slurm
// tests once each way.
inline bool accountingOn()
{
    return runToEnd(QStringLiteral("scontrol"), {QStringLiteral("show"), QStringLiteral("config")})
        .out.contains(QLatin1String("accounting_storage/slurmdbd"));
}

// The processes working in the folder (their current directory), this one left out.
inline QList<pid_t> processesIn(const QString &folder)
{
    QList<pid_t> found;
    const QString wanted = QDir(folder).canonicalPath();
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const pid_t pid = name.toInt(&isNumber);
        if (isNumber && pid != ::getpid() &&
            QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid)) == wanted)
            found << pid;
    }
    return found;
}

inline QByteArray commandLineOf(pid_t pid)
{
    QByteArray line = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return line.replace('\0', ' ').trimmed();
}

// Whether xtb works in the folder: the job has got as far as its calculation.
inline bool xtbRunsIn(const QString &folder)
{
    const QList<pid_t> working = processesIn(folder);
    return std::any_of(working.cbegin(), working.cend(),
                       [](pid_t pid) { return commandLineOf(pid).contains("xtb"); });
}

// A program as the backend finds it on the PATH (squeue, scancel, rsync, ...), writing
// down its arguments before the real one runs: every call, while this lives. The
// wrapper and its log go into the folder. With Output::Dropped nothing the real one
// prints on its standard output comes through: sbatch so gives no job id.
class CommandLog
{
  public:
    enum class Output { Kept, Dropped };

    CommandLog(const QString &folder, const QString &program, Output output = Output::Kept)
        : log(QStringLiteral("%1/%2.log").arg(folder, program)), path(qgetenv("PATH"))
    {
        const QString bin = folder + QStringLiteral("/bin");
        const QString real = QStandardPaths::findExecutable(program);
        ready = !real.isEmpty() && QDir().mkpath(bin) &&
                writeFile(
                    bin + QLatin1Char('/') + program,
                    QStringLiteral("#!/bin/bash\necho \"$*\" >> '%1'\nexec '%2' \"$@\"%3\n")
                        .arg(log, real,
                             output == Output::Dropped ? QStringLiteral(" > /dev/null") : QString())
                        .toLocal8Bit(),
                    QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    }
    ~CommandLog() { qputenv("PATH", path); }
    CommandLog(const CommandLog &) = delete;
    CommandLog &operator=(const CommandLog &) = delete;

    bool isReady() const { return ready; }
    // The arguments of each call so far.
    QStringList calls() const
    {
        return QString::fromLocal8Bit(readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

  private:
    QString log;
    QByteArray path;
    bool ready = false;
};

// squeue's log: every poll.
class SqueueLog : public CommandLog
{
  public:
    explicit SqueueLog(const QString &folder) : CommandLog(folder, QStringLiteral("squeue")) {}

    QStringList polls() const { return calls(); }
    // Whether one squeue asked for that many jobs at once.
    bool onePollAskedFor(int jobs) const
    {
        const QStringList all = polls();
        return std::any_of(all.cbegin(), all.cend(), [jobs](const QString &poll) {
            return poll.section(QStringLiteral(" -j "), 1)
                       .section(QLatin1Char(' '), 0, 0)
                       .split(QLatin1Char(','))
                       .size() == jobs;
        });
    }
};

// SLURM_CONF pointed at a copy of the cluster's slurm.conf, while this lives; silence()
// makes the copy name a port no controller answers on, answer() undoes it. Clients
// give up on a silent controller after 2 s instead of 18.
class ControllerSwitch
{
  public:
    explicit ControllerSwitch(const QString &folder)
        : conf(folder + QStringLiteral("/slurm.conf")), realConf(qgetenv("SLURM_CONF"))
    {
        answering = readFile(QString::fromLocal8Bit(realConf)) + "\nMessageTimeout=2\n";
        silent = answering;
        silent.replace("SlurmctldPort=6817", "SlurmctldPort=6999");
        ready = silent != answering && answer();
        qputenv("SLURM_CONF", conf.toLocal8Bit());
    }
    ~ControllerSwitch() { qputenv("SLURM_CONF", realConf); }
    ControllerSwitch(const ControllerSwitch &) = delete;
    ControllerSwitch &operator=(const ControllerSwitch &) = delete;

    bool isReady() const { return ready; }
    bool silence() const { return replace(silent); }
    bool answer() const { return replace(answering); }

  private:
    // A client starting meanwhile reads the old file or the new one, never a half-written
    // one (which it would answer with a complaint of its own about the configuration).
    bool replace(const QByteArray &text) const
    {
        QSaveFile file(conf);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    }

    QString conf;
    QByteArray realConf;
    QByteArray answering;
    QByteArray silent;
    bool ready = false;
};

// An ssh configuration that offers the test sshd's stranger_key, which it refuses.
inline bool writeStrangerSshConfig(const QString &path, const QString &sshdFolder)
{
    return writeFile(path, QStringLiteral("Host *\n    IdentityFile %1/stranger_key\n"
                                          "    IdentitiesOnly yes\n"
                                          "    UserKnownHostsFile %1/known_hosts\n"
                                          "    GlobalKnownHostsFile /dev/null\n")
                               .arg(sshdFolder)
                               .toLocal8Bit());
}

// Everything a backend signals, in order.
class BackendRecord : public QObject
{
  public:
    explicit BackendRecord(JobBackend &backend)
    {
        connect(&backend, &JobBackend::started, this,
                [this](const JobId &id, const JobProcess &process) { started[id] = process; });
        connect(&backend, &JobBackend::stateChanged, this,
                [this](const JobId &id, JobState state) { states[id] << state; });
        connect(&backend, &JobBackend::ended, this,
                [this](const JobId &id, const JobOutcome &outcome) { outcomes[id] = outcome; });
        connect(&backend, &JobBackend::warning, this,
                [this](const JobId &id, const QString &line) { warnings[id] << line; });
    }

    bool waitForEnd(const JobId &id, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return outcomes.contains(id); }, timeoutMs);
    }
    bool waitForState(const JobId &id, JobState state, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return !states[id].isEmpty() && states[id].last() == state; },
                               timeoutMs);
    }
    QStringList stateNames(const JobId &id) const
    {
        QStringList names;
        for (JobState state : states.value(id))
            names << jobStateName(state);
        return names;
    }

    QHash<JobId, JobProcess> started;
    QHash<JobId, QList<JobState>> states;
    QHash<JobId, JobOutcome> outcomes;
    QHash<JobId, QStringList> warnings;
};

inline QString described(const JobOutcome &outcome)
{
    return outcomeName(outcome.kind) + QStringLiteral(": ") + describeOutcome(outcome);
}

} // namespace slurmtest
