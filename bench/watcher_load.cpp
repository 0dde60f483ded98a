// What watching and launching jobs costs:
//   - CPU time of this process while 100 idle jobs (shells that became "sleep") are
//     watched the way the window watches them (one WatcherThreads thread per job,
//     ProcessHandle::reap), against the same jobs without watchers;
//   - time from the call of startShell until the shell runs the job's command
//     (the command's first write reaches a FIFO), against a bare posix_spawn of
//     /bin/sh -c with the same command;
//   - the launch as "RUN JOB" does it: job folder, copy of the structure, input
//     file, then startShell, until the command runs.
//
// Usage: watcher_load <scratch folder>
// Environment: BENCH_JOBS (100), BENCH_WATCH_SECONDS (10), BENCH_LAUNCHES (50).
// Prints the rows of bench/run on stdout, details on stderr. Every process it
// starts is killed and reaped before it returns.

#include "bench_rows.h"
#include "common/line_printer.h"
#include "common/process_handle.h"
#include "common/shell_word.h"
#include "common/text_file.h"
#include "jobs/job_folder.h"
#include "jobs/shell_process.h"
#include "jobs/watcher_threads.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using namespace bench;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "watchers: %s\n", qPrintable(what));
    std::exit(1);
}

// CPU time of this process over the period, in percent of one core.
double cpuPercentOver(std::chrono::seconds period)
{
    const double cpuBefore = cpuSeconds();
    const auto wallBefore = Clock::now();
    std::this_thread::sleep_for(period);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    return 100.0 * cpu / wall;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void describe(const char *what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::fprintf(stderr, "watchers: %s: min %.2f / median %.2f / max %.2f ms over %zu\n", what,
                 values.front(), median(values), values.back(), values.size());
}

// Reaps a shell that has ended or is about to.
void reap(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// A FIFO the launched commands write one line to; open for reading and, so that
// it never reports a hang-up between launches, for writing too.
class ReadyFifo
{
  public:
    explicit ReadyFifo(const QString &path) : path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0600) != 0)
            fail(QStringLiteral("mkfifo %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        keeper = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0 || keeper < 0)
            fail(QStringLiteral("cannot open the FIFO %1").arg(path));
    }
    ~ReadyFifo()
    {
        ::close(reader);
        ::close(keeper);
    }
    // The shell text that writes to the FIFO.
    QString command() const { return QStringLiteral("echo ready > ") + shellWord(path); }
    // Waits for the next line and takes it.
    void waitForLine() const
    {
        pollfd entry{reader, POLLIN, 0};
        if (::poll(&entry, 1, 10000) != 1)
            fail(QStringLiteral("no word from the launched shell within 10 s"));
        char buffer[64];
        while (::read(reader, buffer, sizeof buffer) < 0 && errno == EINTR) {
        }
    }

  private:
    QString path;
    int reader = -1;
    int keeper = -1;
};

// Milliseconds from before the launch until the command has written to the FIFO;
// the launch returns the shell's id.
double timeLaunch(const ReadyFifo &fifo, const std::function<pid_t()> &launch)
{
    const auto before = Clock::now();
    const pid_t pid = launch();
    fifo.waitForLine();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    reap(pid);
    return ms;
}

pid_t startOrFail(const QString &command, const QString &folder)
{
    auto started = startShell(command, folder);
    if (const QString *error = std::get_if<QString>(&started))
        fail(QStringLiteral("startShell: ") + *error);
    // The pidfd closes here; the shell stays our child until reaped.
    return std::get<ProcessHandle>(started).pid();
}

// /bin/sh -c with nothing else: no working directory, no descriptors closed, no pidfd.
pid_t bareSpawn(const QByteArray &command)
{
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    char *argv[] = {shell, dashC, const_cast<char *>(command.constData()), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, shell, nullptr, nullptr, argv, environ))
        fail(QStringLiteral("posix_spawn: ") + QString::fromLocal8Bit(std::strerror(error)));
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        fail(QStringLiteral("usage: watcher_load <scratch folder>"));
    const QDir scratch(QString::fromLocal8Bit(argv[1]));
    if (!scratch.exists())
        fail(QStringLiteral("no folder ") + scratch.path());
    const int jobs = environmentNumber("BENCH_JOBS", 100);
    const auto watchSeconds = std::chrono::seconds(environmentNumber("BENCH_WATCH_SECONDS", 10));
    const int launches = environmentNumber("BENCH_LAUNCHES", 50);
    const double cpuTarget = 2.0;      // percent of one core
    const double launchTarget = 100.0; // ms: below what a click's answer is felt as delayed

    // --- idle jobs, without and with watchers -----------------------------------
    std::vector<ProcessHandle> shells;
    for (int i = 0; i < jobs; ++i) {
        // exec: dash would otherwise run sleep as a child of its own, which the kill
        // of the shell below would leave behind.
        auto started = startShell(QStringLiteral("exec sleep 1000"), scratch.path());
        if (const QString *error = std::get_if<QString>(&started)) {
            for (const ProcessHandle &shell : shells) {
                shell.sendSignal(SIGKILL);
                reap(shell.pid());
            }
            fail(QStringLiteral("startShell: ") + *error);
        }
        shells.push_back(std::move(std::get<ProcessHandle>(started)));
    }
    std::this_thread::sleep_for(500ms);
    std::fprintf(stderr, "watchers: %d idle jobs, CPU over %lld s without watchers\n", jobs,
                 static_cast<long long>(watchSeconds.count()));
    const double unwatched = cpuPercentOver(watchSeconds);

    double watched = 0;
    {
        WatcherThreads watchers;
        for (const ProcessHandle &shell : shells)
            watchers.start([shell] { shell.reap(); });
        std::this_thread::sleep_for(500ms);
        std::fprintf(stderr, "watchers: CPU over %lld s with %d watchers\n",
                     static_cast<long long>(watchSeconds.count()), jobs);
        watched = cpuPercentOver(watchSeconds);
        // The watchers reap the shells once they end.
        for (const ProcessHandle &shell : shells)
            shell.sendSignal(SIGKILL);
        watchers.joinAll();
    }
    shells.clear();
    std::fprintf(stderr, "watchers: CPU %.3f %% with watchers, %.3f %% without\n", watched,
                 unwatched);

    // --- launch ---------------------------------------------------------------------
    const ReadyFifo fifo(scratch.filePath(QStringLiteral("ready.fifo")));
    const QByteArray command = fifo.command().toLocal8Bit();
    // One of each first: fills the caches that every later launch finds filled.
    timeLaunch(fifo, [&] { return startOrFail(fifo.command(), scratch.path()); });
    timeLaunch(fifo, [&] { return bareSpawn(command); });
    std::vector<double> shellTimes, bareTimes;
    for (int i = 0; i < launches; ++i) {
        shellTimes.push_back(
            timeLaunch(fifo, [&] { return startOrFail(fifo.command(), scratch.path()); }));
        bareTimes.push_back(timeLaunch(fifo, [&] { return bareSpawn(command); }));
    }
    describe("startShell to command running", shellTimes);
    describe("bare posix_spawn to command running", bareTimes);

    // The steps of "RUN JOB" from the job folder on, with a small structure.
    const QString molecule = scratch.filePath(QStringLiteral("mol"));
    QDir().mkpath(molecule);
    const QString structure = molecule + QStringLiteral("/water.xyz");
    if (const auto error = writeTextFile(structure, QStringLiteral("3\nwater\n"
                                                                   "O 0.000 0.000 0.117\n"
                                                                   "H 0.000 0.757 -0.467\n"
                                                                   "H 0.000 -0.757 -0.467\n")))
        fail(*error);
    std::vector<double> clickTimes;
    for (int i = 0; i <= launches; ++i) {
        JobRequest request;
        request.jobName = QStringLiteral("job_%1").arg(i);
        request.structurePath = structure;
        request.jobFolder = molecule + '/' + request.jobName;
        request.controlInput = QStringLiteral("$chrg 0\n$spin 0\n$end\n");
        const double ms = timeLaunch(fifo, [&] {
            if (const auto error = prepareJobFolder(request, printLine))
                fail(*error);
            return startOrFail(fifo.command(), request.jobFolder);
        });
        if (i > 0) // the first one warms up
            clickTimes.push_back(ms);
    }
    describe("job folder, copies and shell to command running", clickTimes);

    // --- rows -----------------------------------------------------------------------
    const double shellMedian = median(shellTimes);
    const double bareMedian = median(bareTimes);
    const double clickMedian = median(clickTimes);
    // An idle process without watchers uses next to nothing; a ratio to that says little.
    row(QStringLiteral("watchers: CPU of %1 idle watched jobs (%2 s)")
            .arg(jobs)
            .arg(watchSeconds.count()),
        QString::number(watched, 'f', 2) + " %", QString::number(unwatched, 'f', 2) + " %",
        unwatched >= 0.05 ? ratioText(watched, unwatched) : QStringLiteral("n/a"),
        QStringLiteral("<= %1 %").arg(cpuTarget), watched <= cpuTarget);
    row(QStringLiteral("watchers: startShell to command running (median of %1)").arg(launches),
        QString::number(shellMedian, 'f', 2) + " ms", QString::number(bareMedian, 'f', 2) + " ms",
        ratioText(shellMedian, bareMedian), QStringLiteral("<= %1 ms").arg(launchTarget),
        shellMedian <= launchTarget);
    row(QStringLiteral("watchers: job folder, copies, shell to command running (median of %1)")
            .arg(launches),
        QString::number(clickMedian, 'f', 2) + " ms", QStringLiteral("n/a"), QStringLiteral("n/a"),
        QStringLiteral("<= %1 ms").arg(launchTarget), clickMedian <= launchTarget);
    return 0;
}
