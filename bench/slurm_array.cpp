// What a study of 1,000 jobs as one Slurm job array costs this program, on a real
// cluster:
//   - the submit: from startStudy() until every task has its id (each job's job.sh,
//     the links to the task folders, slurm-array.sh and the one sbatch), against sbatch
//     alone submitting the same script;
//   - CPU time of this process per poll (one squeue listing every task on a row of its
//     own: started, its answer read and taken), against the CPU time of the squeue;
//   - the stop of the whole study: CPU time of this process from stopStudy() until
//     every task has ended (the scancel, the polls that see the tasks cancelled, the
//     sacct that tells how they ended), against the CPU time of those commands.
//
// Usage: slurm_array <scratch folder>; the Slurm commands must reach a cluster
// (SLURM_CONF) whose MaxArraySize allows the tasks. Environment: BENCH_TASKS (1000),
// BENCH_POLL_SECONDS (10). Prints the rows of bench/run on stdout, details on stderr.
// The tasks are held, so that they stay queued without running, and are cancelled
// before it returns.

#include "bare_sbatch.h"
#include "bench_rows.h"
#include "common/paths.h"
#include "slurm/job_script.h"
#include "slurm/slurm_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>

using namespace bench;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        fail("slurm", QStringLiteral("usage: slurm_array <scratch folder>"));
    const QString studyFolder = paths::join(QString::fromLocal8Bit(argv[1]), "bench study");
    const int tasks = environmentNumber("BENCH_TASKS", 1000);
    const int pollSeconds = environmentNumber("BENCH_POLL_SECONDS", 10);

    SlurmSettings settings;
    // Held tasks stay queued: the polls see all of them for as long as the benchmark runs.
    settings.extraLines = QStringLiteral("#SBATCH --hold");
    SlurmBackend backend(settings);
    const SlurmBackend::Timing defaults;
    QSet<JobId> started, ended;
    QObject::connect(&backend, &JobBackend::started,
                     [&](const JobId &id, const JobProcess &) { started.insert(id); });
    QObject::connect(&backend, &JobBackend::ended, [&](const JobId &id, const JobOutcome &outcome) {
        ended.insert(id);
        if (!started.contains(id))
            fail("slurm", QStringLiteral("a task did not start: ") + describeOutcome(outcome));
    });

    const QString studyId = JobId::create().toText();
    QVector<JobRequest> requests;
    QVector<JobId> ids;
    for (int row = 0; row < tasks; ++row) {
        JobRequest request;
        request.id = JobId::create();
        request.jobName = QStringLiteral("conformer %1").arg(row + 1);
        request.jobFolder = paths::join(studyFolder, request.jobName);
        request.xtbFolder = QStringLiteral("/usr/bin");
        request.finalCommand =
            QStringLiteral(" --gfn 2 water.xyz > 'conformer %1.out'").arg(row + 1);
        request.study = {studyId, row, 10};
        if (!QDir().mkpath(request.jobFolder))
            fail("slurm", QStringLiteral("cannot make ") + request.jobFolder);
        requests << request;
        ids << request.id;
    }

    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    backend.startStudy(requests);
    if (!runUntil([&] { return started.size() + ended.size() >= tasks; }, 120000))
        fail("slurm", QStringLiteral("the array was not submitted within 2 minutes"));
    const double submitMs = clock.nsecsElapsed() / 1e6;
    const double submitCpuMs = (cpuSeconds(RUSAGE_SELF) - cpuBefore) * 1000;
    const double bareMs = bareSbatchMs(arraySbatchArguments("bench study", studyFolder));
    std::fprintf(stderr,
                 "slurm: %d tasks submitted as one array in %.1f ms (%.1f ms of this "
                 "program's CPU); sbatch alone %.1f ms\n",
                 tasks, submitMs, submitCpuMs, bareMs);

    // Polls back to back, to have many.
    SlurmBackend::Timing quick = defaults;
    quick.pollInterval = std::chrono::milliseconds(100);
    backend.setTiming(quick);
    runFor(1000);
    int polls = backend.queuePolls();
    const double self = cpuSeconds(RUSAGE_SELF), children = cpuSeconds(RUSAGE_CHILDREN);
    runFor(pollSeconds * 1000);
    // The last poll started is answered before the figures are read.
    backend.setTiming(defaults);
    runFor(1500);
    polls = backend.queuePolls() - polls;
    const double perPoll = (cpuSeconds(RUSAGE_SELF) - self) / polls * 1000;
    const double squeuePerPoll = (cpuSeconds(RUSAGE_CHILDREN) - children) / polls * 1000;
    std::fprintf(stderr, "slurm: %d polls: %.2f ms of this program, %.2f ms of squeue each\n",
                 polls, perPoll, squeuePerPoll);

    const double selfBeforeStop = cpuSeconds(RUSAGE_SELF);
    const double childrenBeforeStop = cpuSeconds(RUSAGE_CHILDREN);
    clock.restart();
    if (const auto problem = backend.stopStudy(ids))
        fail("slurm", QStringLiteral("the study could not be stopped: ") + *problem);
    // Asleep until the last ending: runUntil() checks back every moment, and its own
    // CPU would be counted here.
    QEventLoop waiting;
    QObject::connect(&backend, &JobBackend::ended, &waiting, [&] {
        if (ended.size() >= tasks)
            waiting.quit();
    });
    QTimer::singleShot(600000, &waiting, [&] {
        fail("slurm", QStringLiteral("the tasks were not all cancelled within 10 minutes"));
    });
    if (ended.size() < tasks)
        waiting.exec();
    const double stopCpuMs = (cpuSeconds(RUSAGE_SELF) - selfBeforeStop) * 1000;
    const double stopCommandsMs = (cpuSeconds(RUSAGE_CHILDREN) - childrenBeforeStop) * 1000;
    std::fprintf(stderr,
                 "slurm: %d tasks stopped and ended in %.1f ms: %.1f ms of this program's CPU, "
                 "%.1f ms of the Slurm commands'\n",
                 tasks, clock.nsecsElapsed() / 1e6, stopCpuMs, stopCommandsMs);

    row(QStringLiteral("slurm: one array submit of %1 tasks, files and sbatch (baseline: sbatch "
                       "alone)")
            .arg(tasks),
        QStringLiteral("%1 ms").arg(submitMs, 0, 'f', 1),
        QStringLiteral("%1 ms").arg(bareMs, 0, 'f', 1), ratioText(submitMs, bareMs),
        QStringLiteral("<= 1000 ms"), submitMs <= 1000);
    row(QStringLiteral("slurm: CPU of one poll of %1 array tasks").arg(tasks),
        QStringLiteral("%1 ms").arg(perPoll, 0, 'f', 2),
        QStringLiteral("%1 ms (squeue)").arg(squeuePerPoll, 0, 'f', 2),
        ratioText(perPoll, squeuePerPoll), QStringLiteral("<= 100 ms"), perPoll <= 100);
    row(QStringLiteral("slurm: CPU from stopping a study of %1 array tasks until all have "
                       "ended (baseline: the Slurm commands)")
            .arg(tasks),
        QStringLiteral("%1 ms").arg(stopCpuMs, 0, 'f', 1),
        QStringLiteral("%1 ms (commands)").arg(stopCommandsMs, 0, 'f', 1),
        ratioText(stopCpuMs, stopCommandsMs), QStringLiteral("<= 2000 ms"), stopCpuMs <= 2000);
    return 0;
}
