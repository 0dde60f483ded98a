// What following Slurm jobs costs this program, with 100 jobs queued (held) on a
// real cluster:
//   - CPU time of this process per poll (one squeue for all jobs: started, its
//     answer read and taken), against the CPU time of the squeue it runs;
//   - CPU of this process, in % of one core, while the 100 queued jobs are followed
//     at the backend's own poll interval.
//
// Usage: slurm_poll <scratch folder>; the Slurm commands must reach a cluster
// (SLURM_CONF). Environment: BENCH_JOBS (100), BENCH_POLL_SECONDS (10),
// BENCH_IDLE_SECONDS (20). Prints the rows of bench/run on stdout, details on
// stderr; cancels every job it submitted before it returns.

#include "bench_rows.h"
#include "common/paths.h"
#include "slurm/slurm_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace bench;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        fail("slurm", QStringLiteral("usage: slurm_poll <scratch folder>"));
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const int jobs = environmentNumber("BENCH_JOBS", 100);
    const int pollSeconds = environmentNumber("BENCH_POLL_SECONDS", 10);
    const int idleSeconds = environmentNumber("BENCH_IDLE_SECONDS", 20);

    SlurmSettings settings;
    // Held jobs stay queued: the polls see all of them for as long as the benchmark runs.
    settings.extraLines = QStringLiteral("#SBATCH --hold");
    SlurmBackend backend(settings);
    const SlurmBackend::Timing defaults;
    QSet<JobId> started, ended;
    QList<JobId> ids;
    QObject::connect(&backend, &JobBackend::started,
                     [&](const JobId &id, const JobProcess &) { started.insert(id); });
    QObject::connect(&backend, &JobBackend::ended, [&](const JobId &id, const JobOutcome &outcome) {
        ended.insert(id);
        if (!started.contains(id))
            fail("slurm", QStringLiteral("a job did not start: ") + describeOutcome(outcome));
    });

    for (int i = 0; i < jobs; ++i) {
        JobRequest request;
        request.id = JobId::create();
        request.jobName = QStringLiteral("bench %1").arg(i);
        request.jobFolder = paths::join(scratch, request.jobName);
        request.xtbFolder = QStringLiteral("/usr/bin");
        request.finalCommand = QStringLiteral(" --gfn 2 water.xyz > 'bench %1.out'").arg(i);
        if (!QDir().mkpath(request.jobFolder))
            fail("slurm", QStringLiteral("cannot make ") + request.jobFolder);
        ids << request.id;
        backend.start(request);
    }
    if (!runUntil([&] { return started.size() + ended.size() >= jobs; }, 300000))
        fail("slurm", QStringLiteral("the jobs were not all submitted within 5 minutes"));
    std::fprintf(stderr, "slurm: %d jobs queued (held)\n", jobs);

    // Polls back to back, to have many.
    SlurmBackend::Timing quick = defaults;
    quick.pollInterval = std::chrono::milliseconds(100);
    backend.setTiming(quick);
    runFor(1000);
    int polls = backend.queuePolls();
    double self = cpuSeconds(RUSAGE_SELF), children = cpuSeconds(RUSAGE_CHILDREN);
    runFor(pollSeconds * 1000);
    // The last poll started is answered before the figures are read.
    backend.setTiming(defaults);
    runFor(1500);
    polls = backend.queuePolls() - polls;
    const double perPoll = (cpuSeconds(RUSAGE_SELF) - self) / polls * 1000;
    const double squeuePerPoll = (cpuSeconds(RUSAGE_CHILDREN) - children) / polls * 1000;
    std::fprintf(stderr, "slurm: %d polls: %.2f ms of this program, %.2f ms of squeue each\n",
                 polls, perPoll, squeuePerPoll);

    // Followed at the backend's own interval.
    runFor(1000);
    polls = backend.queuePolls();
    self = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    runFor(idleSeconds * 1000);
    const double idlePercent = (cpuSeconds(RUSAGE_SELF) - self) / (clock.elapsed() / 1000.0) * 100;
    std::fprintf(stderr, "slurm: %d polls in %d s, %.3f %% of a core\n",
                 backend.queuePolls() - polls, idleSeconds, idlePercent);

    for (const JobId &id : ids)
        backend.stop(id);
    if (!runUntil([&] { return ended.size() >= jobs; }, 300000))
        fail("slurm", QStringLiteral("the jobs were not all cancelled within 5 minutes"));

    row(QStringLiteral("slurm: CPU of one poll of %1 queued jobs").arg(jobs),
        QStringLiteral("%1 ms").arg(perPoll, 0, 'f', 2),
        QStringLiteral("%1 ms (squeue)").arg(squeuePerPoll, 0, 'f', 2),
        ratioText(perPoll, squeuePerPoll), QStringLiteral("<= 100 ms"), perPoll <= 100);
    row(QStringLiteral("slurm: CPU while %1 jobs are queued (%2 s)").arg(jobs).arg(idleSeconds),
        QStringLiteral("%1 %").arg(idlePercent, 0, 'f', 3), QStringLiteral("n/a"),
        QStringLiteral("n/a"), QStringLiteral("<= 1 %"), idlePercent <= 1);
    return 0;
}
