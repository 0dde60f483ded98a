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
#include "bench_rows.h"
#include "config/xtb_folder.h"
#include "jobs/job_model.h"
#include "jobs/jobs_menu.h"
#include "slurm/slurm_backend.h"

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
#include <functional>
#include <vector>

using namespace bench;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "slurm: %s\n", qPrintable(what));
    std::exit(1);
}

bool runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The longest time between two turns of the event loop while it runs, in ms.
class StallMeter : public QObject
{
  public:
    StallMeter()
    {
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        connect(&ticks, &QTimer::timeout, this, [this] {
            longest = std::max(longest, sinceLast.nsecsElapsed() / 1e6);
            sinceLast.restart();
        });
    }
    void start()
    {
        longest = 0;
        sinceLast.start();
        ticks.start();
    }
    double stop()
    {
        ticks.stop();
        return std::max(longest, sinceLast.nsecsElapsed() / 1e6);
    }

  private:
    QTimer ticks;
    QElapsedTimer sinceLast;
    double longest = 0;
};

// sbatch alone submitting a held job.sh: what any front end waits for.
double bareSbatchMs(const QString &folder)
{
    const QString script = folder + QStringLiteral("/bare.sh");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/bash\n#SBATCH --hold\ntrue\n") < 0)
        fail(QStringLiteral("cannot write ") + script);
    file.close();
    QElapsedTimer clock;
    clock.start();
    QProcess sbatch;
    sbatch.start(QStringLiteral("sbatch"),
                 {QStringLiteral("--parsable"), QStringLiteral("--output=/dev/null"), script});
    if (!sbatch.waitForFinished(60000) || sbatch.exitCode() != 0)
        fail(QStringLiteral("sbatch failed: ") +
             QString::fromLocal8Bit(sbatch.readAllStandardError()));
    const double ms = clock.nsecsElapsed() / 1e6;
    QProcess::execute(
        QStringLiteral("scancel"),
        {QString::fromLatin1(sbatch.readAllStandardOutput()).section(';', 0, 0).trimmed()});
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3)
        fail(QStringLiteral("usage: slurm_submit <scratch folder> <structure .xyz>"));
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const QString structure = QString::fromLocal8Bit(argv[2]);
    const int submits = environmentNumber("BENCH_SUBMITS", 20);
    if (!QDir::setCurrent(scratch))
        fail(QStringLiteral("cannot work in ") + scratch);

    SlurmSettings settings;
    settings.runOnSlurm = true;
    settings.extraLines = QStringLiteral("#SBATCH --hold");
    if (storeXtbFolder(settingsFileName, QStringLiteral("/usr/bin")) ||
        storeSlurmSettings(settingsFileName, settings))
        fail(QStringLiteral("cannot write settings.ini in ") + scratch);
    const QString structureCopy =
        scratch + QStringLiteral("/molecules/") + QFileInfo(structure).fileName();
    if (!QDir().mkpath(scratch + QStringLiteral("/molecules")) ||
        !QFile::copy(structure, structureCopy))
        fail(QStringLiteral("cannot copy ") + structure);

    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    new JobsMenu(&window, &ui);
    window.show();
    ui.listWidget->addItem(structureCopy);
    ui.on_listWidgetItemClicked(ui.listWidget->item(0));

    std::vector<double> bare, listed, stalls;
    StallMeter stall;
    for (int i = 0; i < submits; ++i) {
        bare.push_back(bareSbatchMs(scratch));
        ui.lineEdit->setText(QStringLiteral("bench %1").arg(i));
        ui.get_command_button();
        const int rows = ui.listWidget_2->count();
        QElapsedTimer clock;
        stall.start();
        QTimer::singleShot(0, [&] {
            clock.start();
            ui.pushButton_3->click();
        });
        if (!runUntil([&] { return ui.listWidget_2->count() > rows; }, 60000))
            fail(QStringLiteral("no row listed within a minute; printed lines say why"));
        listed.push_back(clock.nsecsElapsed() / 1e6);
        stalls.push_back(stall.stop());
    }
    const double longestStall = *std::max_element(stalls.begin(), stalls.end());
    std::fprintf(
        stderr,
        "slurm: %d submits through the window: listed after %.1f ms (median), %.1f ms "
        "(slowest); sbatch alone %.1f ms (median); longest stall %.1f ms, median %.1f ms\n",
        submits, median(listed), *std::max_element(listed.begin(), listed.end()), median(bare),
        longestStall, median(stalls));

    for (const JobId &id : ui.jobModel->ids())
        ui.slurmBackend->stop(id);
    if (!runUntil(
            [&] {
                const QVector<JobId> ids = ui.jobModel->ids();
                return std::all_of(ids.cbegin(), ids.cend(), [&](const JobId &id) {
                    return ui.jobModel->find(id)->state == JobState::Ended;
                });
            },
            120000))
        fail(QStringLiteral("the jobs were not all cancelled within 2 minutes"));

    row(QStringLiteral("slurm: RUN JOB until the row is listed, median of %1 (baseline: sbatch "
                       "alone)")
            .arg(submits),
        QStringLiteral("%1 ms").arg(median(listed), 0, 'f', 1),
        QStringLiteral("%1 ms").arg(median(bare), 0, 'f', 1),
        ratioText(median(listed), median(bare)), QStringLiteral("<= 200 ms"),
        median(listed) <= 200);
    row(QStringLiteral("slurm: RUN JOB until listed, slowest of %1").arg(submits),
        QStringLiteral("%1 ms").arg(*std::max_element(listed.begin(), listed.end()), 0, 'f', 1),
        QStringLiteral("n/a"), QStringLiteral("n/a"), QStringLiteral("<= 200 ms"),
        *std::max_element(listed.begin(), listed.end()) <= 200);
    row(QStringLiteral("slurm: longest GUI-thread stall during a submit, of %1").arg(submits),
        QStringLiteral("%1 ms").arg(longestStall, 0, 'f', 1), QStringLiteral("n/a"),
        QStringLiteral("n/a"), QStringLiteral("<= 16 ms"), longestStall <= 16);
    return 0;
}
