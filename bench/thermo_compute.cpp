// "Compute" on a frequency job's "Thermochemistry" tab at three temperatures, on the
// real --ohess job of ethanol: the time from the press to the computed rows in the
// table, against xtb thermo run alone on the same files, and the longest time the
// window's event loop went without turning meanwhile.
//
//   thermo_compute <job folder> <xtb>   the folder holds ethanol.out (the report),
//                                       xtbopt.xyz and hessian; settings.ini in the
//                                       working directory names the folder of <xtb>;
//                                       prints the rows (see bench/run)

#include "app/dialogs.h"
#include "bench_rows.h"
#include "common/spawn.h"
#include "progress/thermo_tab.h"
#include "results/report_reader.h"
#include "stall_meter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

constexpr int runs = 21;
constexpr double overheadTargetMs = 20;
constexpr double stallTargetMs = 16;
const char *const name = "thermo_compute";

// xtb thermo alone, as a shell would start it, in a copy of the files of its own.
double xtbAloneMs(const QString &program, const QString &jobFolder)
{
    QTemporaryDir folder;
    for (const char *file : {"xtbopt.xyz", "hessian"})
        if (!QFile::copy(jobFolder + QLatin1Char('/') + QLatin1String(file),
                         folder.filePath(QLatin1String(file))))
            fail(name, QStringLiteral("cannot copy %1").arg(QLatin1String(file)));
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    SpawnSettings settings;
    settings.workingDirectory = folder.path();
    settings.standardOutput = output;
    settings.standardError = output;
    QElapsedTimer clock;
    clock.start();
    const Result<ProcessHandle> started =
        spawnProcess(QFile::encodeName(program),
                     {"xtb", "thermo", "--temp", "200,298.15,400", "--sthr", "50", "--scale", "1",
                      "xtbopt.xyz", "hessian"},
                     settings);
    if (const QString *error = errorOf(started))
        fail(name, QStringLiteral("xtb could not be started: ") + *error);
    std::get<ProcessHandle>(started).reap();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    ::close(output);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        fail(name, QStringLiteral("usage: thermo_compute <job folder> <xtb>"));
    const QString jobFolder = QString::fromLocal8Bit(argv[1]);
    const QString program = QString::fromLocal8Bit(argv[2]);

    QFile reportFile(jobFolder + QStringLiteral("/ethanol.out"));
    if (!reportFile.open(QIODevice::ReadOnly))
        fail(name, QStringLiteral("no report in ") + jobFolder);
    ReportReader reader;
    reader.feed(reportFile.readAll());

    ThermoTab tab(qtDialogs());
    tab.setJob(jobFolder, QStringLiteral("ethanol"), QStringLiteral("xtbopt.xyz"), reader.values());
    tab.findChild<QLineEdit *>(QStringLiteral("thermoTemperatures"))
        ->setText(QStringLiteral("200, 298.15, 400"));
    tab.show();
    auto *compute = tab.findChild<QPushButton *>(QStringLiteral("thermoComputeButton"));
    auto *table = tab.findChild<QTableWidget *>(QStringLiteral("jobThermoTable"));

    std::vector<double> alone;
    std::vector<double> pressed;
    double longestStall = 0;
    StallMeter stalls;
    for (int run = 0; run < runs; ++run) {
        alone.push_back(xtbAloneMs(program, jobFolder));
        // Back to the report's row alone, so the computed rows' arrival shows.
        table->setRowCount(1);
        QElapsedTimer clock;
        stalls.start();
        clock.start();
        compute->click();
        if (!runUntil([&] { return table->rowCount() == 4 && compute->isEnabled(); }, 30000))
            fail(name, QStringLiteral("no computed rows: ") +
                           tab.findChild<QLabel *>(QStringLiteral("thermoMessageLabel"))->text());
        pressed.push_back(clock.nsecsElapsed() / 1e6);
        longestStall = std::max(longestStall, stalls.stop().wall);
    }
    const double xtb = medianOf(alone);
    const double ours = medianOf(pressed);
    row(QStringLiteral("thermochemistry: Compute at 3 temperatures, median"),
        QStringLiteral("%1 ms").arg(ours, 0, 'f', 1), QStringLiteral("%1 ms").arg(xtb, 0, 'f', 1),
        ratioText(ours, xtb), QStringLiteral("<= xtb + %1 ms").arg(overheadTargetMs),
        ours - xtb <= overheadTargetMs);
    row(QStringLiteral("thermochemistry: longest GUI stall during Compute"),
        QStringLiteral("%1 ms").arg(longestStall, 0, 'f', 1), QStringLiteral("n/a"),
        QStringLiteral("n/a"), QStringLiteral("<= %1 ms").arg(stallTargetMs),
        longestStall <= stallTargetMs);
    return 0;
}
