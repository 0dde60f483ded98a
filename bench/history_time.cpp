// The job history's costs, printed as bench rows (see bench/run):
//   - recording one job in a history of 10,000: its insert and the three updates a
//     job's run writes (started, ended, its report read), each a transaction;
//   - the history window opening on 10,000 jobs, until it has been painted once.
// history_time FOLDER: fills FOLDER/tovalin/jobs.sqlite with 10,000 jobs first (the
// start-up benchmark uses it afterwards, with FOLDER as the data folder).

#include "app/dialogs.h"
#include "bench_rows.h"
#include "history/job_history_window.h"
#include "history/job_store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds the record of a finished local job from its number alone. For i = 100 the folder is
// mol_3/job_100, since 100 % 97 is 3, so the jobs spread over 97 project folders. The id is the
// exception: it comes from JobId::create() at each call, not from i.
JobRecord jobNumber(int i)
{
    JobRecord record;
    JobRequest &request = record.request;
    request.id = JobId::create();
    request.jobName = QStringLiteral("job_%1").arg(i);
    request.jobFolder = QStringLiteral("/home/chemist/project/mol_%1/job_%2").arg(i % 97).arg(i);
    request.structurePath = QStringLiteral("/home/chemist/project/mol_%1/mol.xyz").arg(i % 97);
    request.finalCommand =
        QStringLiteral(" --gfn 2 mol.xyz --alpb water --input input.inp --opt tight > job_%1.out")
            .arg(i);
    request.controlInput =
        QStringLiteral("$opt\n    engine=lbfgs\n$end\n$fix\n    atoms: \n$end\n");
    request.xtbFolder = QStringLiteral("/usr/bin");
    request.settings.task = Task::Optimization;
    request.settings.jobName = request.jobName;
    record.backend = QStringLiteral("local");
    record.state = JobState::Ended;
    record.outcome = JobOutcome{JobOutcome::Completed, 0, 0, {}};
    record.summary = request.jobName +
                     QStringLiteral(": optimization converged in 12 cycles, E = -42.123456 Eh");
    record.figures.energy = -42.123456 - i * 1e-4;
    record.figures.cycles = 12;
    record.figures.converged = true;
    // Jobs are created a minute apart and end 41 seconds after their creation, so job i is over
    // before job i + 1 is created.
    record.created = QDateTime::fromSecsSinceEpoch(1765000000 + i * 60, Qt::UTC);
    record.started = record.created.addSecs(1);
    record.ended = record.started.addSecs(40);
    record.process.pid = 10000 + i;
    record.process.startTime = 123456 + i;
    return record;
}

// Fills the baseline and ratio columns with n/a. The unrounded value is compared, so 1.999 prints
// as 2.00 and still meets a target of 2.
void row(const char *figure, double value, const char *unit, double target)
{
    bench::row(QString::fromUtf8(figure), QStringLiteral("%1 %2").arg(value, 0, 'f', 2).arg(unit),
               QStringLiteral("n/a"), QStringLiteral("n/a"),
               QStringLiteral("< %1 %2").arg(target).arg(unit), value < target);
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before the QApplication is constructed, because that is when Qt picks its
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: history_time FOLDER\n");
        return 2;
    }
    const QString path =
        QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("tovalin/jobs.sqlite"));
    constexpr int jobs = 10000;
    {
        // The store lives only in this block, so it is gone before the windows below open the same
        // path.
        JobStore::Opened opened = JobStore::open(path);
        if (!opened.store) {
            std::fprintf(stderr, "history_time: %s\n", qPrintable(opened.problem));
            return 1;
        }
        std::fprintf(stderr, "history_time: writing %d jobs into %s\n", jobs, qPrintable(path));
        for (int i = 0; i < jobs; ++i)
            opened.store->save(jobNumber(i));

        std::vector<double> recordings;
        for (int i = 0; i < 200; ++i) {
            // Numbers from 10,000 on continue after the jobs already written. The record is built
            // before the timer starts, so only the saves are measured.
            JobRecord job = jobNumber(jobs + i);
            job.state = JobState::Preparing;
            QElapsedTimer timer;
            timer.start();
            opened.store->save(job);
            job.state = JobState::Running;
            opened.store->save(job);
            job.state = JobState::Ended;
            opened.store->save(job);
            // Nothing in the record has changed since the save before; this one stands for the
            // write that follows reading the report.
            opened.store->save(job);
            recordings.push_back(timer.nsecsElapsed() / 1e6);
            // Runs after the time was taken, so removal is not counted. It brings the history back
            // to 10,000 jobs for the next round and for whoever uses the file afterwards.
            opened.store->remove(job.request.id);
        }
        row("history: recording one job, insert and 3 updates, in 10,000 (median of 200)",
            bench::medianOf(recordings), "ms", 2);
    }

    std::vector<double> openings;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        JobHistoryWindow window(path, &qtDialogs());
        window.show();
        // repaint() paints at once instead of leaving a paint event for later, which keeps the
        // table's painting inside the measured time.
        window.table()->viewport()->repaint();
        QApplication::processEvents();
        openings.push_back(timer.nsecsElapsed() / 1e6);
        // An empty table would open quickly and give a meaningless figure, so it ends the
        // benchmark instead.
        if (window.table()->model()->rowCount() == 0) {
            std::fprintf(stderr, "history_time: the window showed no jobs\n");
            return 1;
        }
    }
    row("history: the history window opening on 10,000 jobs, painted (median of 7)",
        bench::medianOf(openings), "ms", 200);
    // A missed target shows only in the row's last column; the exit status stays 0.
    return 0;
}
