// RUN JOB with jobs sent to a real Slurm cluster, through the real window: the time
// from the click until the job's row is listed (the job folder, job.sh, sbatch and its
// answer), against sbatch alone on the same script; and the longest time the window's
// event loop went without turning meanwhile, taken from a 1 ms timer.
//
// Usage: slurm_submit <scratch folder> <structure .xyz>; the Slurm commands must reach
// a cluster (SLURM_CONF). Environment: BENCH_SUBMITS (20). Prints the rows of
// bench/run on stdout, details on stderr. The jobs are held, so that they stay queued
// without running, and are cancelled before it returns.

#include "app/ui_mainwindow.h"
#include "bare_sbatch.h"
#include "bench_rows.h"
#include "config/xtb_folder.h"
#include "job_controls/jobs_menu.h"
#include "jobs/job_backends.h"
#include "jobs/job_model.h"
#include "slurm/slurm_backend.h"
#include "stall_meter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

// sbatch alone submitting a held job.sh.
double bareJobSbatchMs(const QString &folder)
{
    const QString script = folder + QStringLiteral("/bare.sh");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/bash\n#SBATCH --hold\ntrue\n") < 0)
        fail("slurm", QStringLiteral("cannot write ") + script);
    file.close();
    return bareSbatchMs(
        {QStringLiteral("--parsable"), QStringLiteral("--output=/dev/null"), script});
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3)
        fail("slurm", QStringLiteral("usage: slurm_submit <scratch folder> <structure .xyz>"));
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const QString structure = QString::fromLocal8Bit(argv[2]);
    const int submits = environmentNumber("BENCH_SUBMITS", 20);
    // The window prints its own lines (launch commands, ends) on standard output, where
    // bench/run reads the rows: they go to standard error until the rows are printed.
    std::fflush(stdout);
    const int rowsOutput = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (!QDir::setCurrent(scratch))
        fail("slurm", QStringLiteral("cannot work in ") + scratch);

    SlurmSettings settings;
    settings.extraLines = QStringLiteral("#SBATCH --hold");
    if (storeXtbFolder(settingsFileName, QStringLiteral("/usr/bin")) ||
        storeSlurmSettings(settingsFileName, settings))
        fail("slurm", QStringLiteral("cannot write settings.ini in ") + scratch);
    const QString structureCopy =
        scratch + QStringLiteral("/molecules/") + QFileInfo(structure).fileName();
    if (!QDir().mkpath(scratch + QStringLiteral("/molecules")) ||
        !QFile::copy(structure, structureCopy))
        fail("slurm", QStringLiteral("cannot copy ") + structure);

    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    new JobsMenu(&window, &ui);
    window.show();
    ui.listWidget->addItem(structureCopy);
    ui.on_listWidgetItemClicked(ui.listWidget->item(0));

    std::vector<double> bare, listed, stalls, cpuStalls, idleStalls;
    StallMeter stall;
    for (int i = 0; i < submits; ++i) {
        bare.push_back(bareJobSbatchMs(scratch));
        ui.lineEdit->setText(QStringLiteral("bench %1").arg(i));
        ui.get_command_button();
        runFor(100); // the fields just filled are painted before the measurement begins
        const int rows = ui.listWidget_2->count();
        QElapsedTimer clock;
        stall.start();
        QTimer::singleShot(0, [&] {
            clock.start();
            ui.pushButton_3->click();
        });
        if (!runUntil([&] { return ui.listWidget_2->count() > rows; }, 60000))
            fail("slurm", QStringLiteral("no row listed within a minute; printed lines say why"));
        listed.push_back(clock.nsecsElapsed() / 1e6);
        const StallMeter::Longest during = stall.stop();
        stalls.push_back(during.wall);
        cpuStalls.push_back(during.cpu);
        // The same time with nothing to do: what the machine's other load costs alone.
        stall.start();
        runUntil([&] { return clock.nsecsElapsed() / 1e6 >= 2 * listed.back(); }, 60000);
        idleStalls.push_back(stall.stop().wall);
        std::fprintf(stderr,
                     "slurm: submit %d: listed after %.1f ms, longest stall %.1f ms (CPU %.1f "
                     "ms), idle %.1f ms\n",
                     i, listed.back(), stalls.back(), cpuStalls.back(), idleStalls.back());
    }
    const auto longest = [](const std::vector<double> &values) {
        return *std::max_element(values.begin(), values.end());
    };
    std::fprintf(stderr,
                 "slurm: %d submits through the window: listed after %.1f ms (median), %.1f ms "
                 "(slowest); sbatch alone %.1f ms (median); longest stall %.1f ms, median %.1f "
                 "ms; its CPU time %.1f ms; idle %.1f ms\n",
                 submits, medianOf(listed), longest(listed), medianOf(bare), longest(stalls),
                 medianOf(stalls), longest(cpuStalls), longest(idleStalls));

    for (const JobId &id : ui.jobModel->ids())
        ui.backends->backend(QStringLiteral("slurm"))->stop(id);
    if (!runUntil(
            [&] {
                const QVector<JobId> ids = ui.jobModel->ids();
                return std::all_of(ids.cbegin(), ids.cend(), [&](const JobId &id) {
                    return ui.jobModel->find(id)->state == JobState::Ended;
                });
            },
            120000))
        fail("slurm", QStringLiteral("the jobs were not all cancelled within 2 minutes"));

    std::fflush(stdout);
    ::dup2(rowsOutput, STDOUT_FILENO);
    row(QStringLiteral("slurm: RUN JOB until the row is listed, median of %1 (baseline: sbatch "
                       "alone)")
            .arg(submits),
        QStringLiteral("%1 ms").arg(medianOf(listed), 0, 'f', 1),
        QStringLiteral("%1 ms").arg(medianOf(bare), 0, 'f', 1),
        ratioText(medianOf(listed), medianOf(bare)), QStringLiteral("<= 200 ms"),
        medianOf(listed) <= 200);
    row(QStringLiteral("slurm: RUN JOB until listed, slowest of %1").arg(submits),
        QStringLiteral("%1 ms").arg(longest(listed), 0, 'f', 1), QStringLiteral("n/a"),
        QStringLiteral("n/a"), QStringLiteral("<= 200 ms"), longest(listed) <= 200);
    row(QStringLiteral("slurm: longest GUI-thread stall during a submit, of %1 (baseline: the "
                       "idle event loop)")
            .arg(submits),
        QStringLiteral("%1 ms").arg(longest(stalls), 0, 'f', 1),
        QStringLiteral("%1 ms").arg(longest(idleStalls), 0, 'f', 1),
        ratioText(longest(stalls), longest(idleStalls)), QStringLiteral("<= 16 ms"),
        longest(stalls) <= 16);
    row(QStringLiteral("slurm: longest event-loop turn during a submit, GUI-thread CPU time"),
        QStringLiteral("%1 ms").arg(longest(cpuStalls), 0, 'f', 1), QStringLiteral("n/a"),
        QStringLiteral("n/a"), QStringLiteral("<= 16 ms"), longest(cpuStalls) <= 16);
    return 0;
}
