// A relaxed scan of 1,000 frames of 200 atoms read from its job folder into its profile
// (input.inp, the structure and xtbscan.log read, every frame measured: what a progress
// window does before it draws the profile), against indexing the log alone, as the
// geometry window does to show its frames; and the job's progress window on the
// offscreen platform, from its opening until its profile is painted, with the "Scan"
// tab brought to the front as soon as it is there (as a chemist who opened the window
// for it does), wall clock; and the GUI thread's CPU time from a profile taken, as a
// running scan's window takes one at each step, until it is painted.
//
//   scan_profile_time <report of a real scan> <work folder>
//
// Prints bench rows (see bench/run): medians of the CPU time of 9 rounds, of the wall
// clock of 7 openings and of the GUI thread's CPU of 7 profiles taken, with the files in
// the page cache.

#include "bench_rows.h"
#include "constraints/scan_profile.h"
#include "ended_job.h"
#include "progress/scan_profile_chart.h"
#include "progress/scan_tab.h"
#include "results/trajectory_file.h"
#include "tab_timing.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <random>

using namespace bench;

namespace {

constexpr int frameCount = 1000;
constexpr int atomCount = 200;
constexpr double targetMs = 50;
constexpr double openTargetMs = 100;
constexpr double frameTargetMs = 16;
constexpr int rounds = 9;
constexpr int openings = 7;

TimedApplication *app;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("scan_profile", QStringLiteral("cannot write ") + path);
}

// A chain of carbons with hydrogens, as XYZ lines, bent a little more in each frame.
QByteArray atoms(int frame, std::mt19937 &random)
{
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    QByteArray text;
    text.reserve(atomCount * 72);
    char line[128];
    for (int atom = 0; atom < atomCount; ++atom) {
        const double turn = atom == 3 ? frame * 0.36 * M_PI / 180 : 0;
        std::snprintf(line, sizeof line, "%-2s %22.14f %22.14f %22.14f\n", atom % 3 ? "H" : "C",
                      1.5 * atom + jitter(random), std::cos(turn) + jitter(random),
                      std::sin(turn) + jitter(random));
        text += line;
    }
    return text;
}

// The report of a real scan with its steps those of this one: xtb prints four lines as
// each step ends.
QByteArray reportOfSteps(const QByteArray &real)
{
    const int stepsFrom = real.indexOf("... step 1 ...");
    const int stepsTo = real.indexOf('\n', real.lastIndexOf("unbiased energy:")) + 1;
    if (stepsFrom < 0 || stepsTo <= stepsFrom)
        fail("scan_profile", QStringLiteral("the report has no steps of a relaxed scan"));
    QByteArray steps;
    for (int step = 1; step <= frameCount; ++step)
        steps += "... step " + QByteArray::number(step) +
                 " ...\n current energy:        -300.00000000\n    bias energy:           "
                 "0.00000100\nunbiased energy:        -300.00000100\n";
    return real.left(stepsFrom) + steps + real.mid(stepsTo);
}

void makeFolder(const QString &folder, const QByteArray &report)
{
    writeFile(folder + QStringLiteral("/job.out"), reportOfSteps(report));
    std::mt19937 random(23);
    writeFile(folder + QStringLiteral("/chain.xyz"),
              QByteArray::number(atomCount) + "\nchain\n" + atoms(0, random));
    writeFile(folder + QStringLiteral("/input.inp"),
              "$constrain\n   force constant=1.0\n   dihedral: 1,2,3,4,0.0\n$scan\n"
              "   1: 0.0,360.0," +
                  QByteArray::number(frameCount) + "\n$end\n");
    QByteArray log;
    for (int frame = 0; frame < frameCount; ++frame)
        log += QByteArray::number(atomCount) + "\n energy: " +
               QByteArray::number(-300.0 - 0.001 * std::sin(frame * 0.05), 'f', 12) +
               " xtb: 6.5.1 (unknown)\n" + atoms(frame, random);
    writeFile(folder + QStringLiteral("/xtbscan.log"), log);
    std::fprintf(stderr, "scan_profile: xtbscan.log of %d frames, %.1f MB\n", frameCount,
                 log.size() / 1048576.0);
}

// The scan tab, drawn once its profile holds every frame.
const TimedTab scanTab{
    "scan_profile", QStringLiteral("scanTab"),
    [](QWidget *tab) -> QtCharts::QChartView * { return static_cast<ScanTab *>(tab)->chart(); },
    [](QWidget *tab) {
        return static_cast<ScanTab *>(tab)->profile().points.size() == frameCount;
    }};

JobRecord scanJob(const QString &folder)
{
    JobRecord job = endedJob(folder);
    job.request.structurePath = folder + QStringLiteral("/chain.xyz");
    return job;
}

// The GUI thread's CPU time from the profile given to an open window's tab until it
// has been painted; the slowest of `openings`.
double slowestTaking(const QString &folder, const Result<ScanResults> &read)
{
    JobProgressWindow window(scanJob(folder), nullptr, qtDialogs());
    window.resize(1200, 600);
    window.show();
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("jobTabs"));
    auto *tab = window.findChild<ScanTab *>(QStringLiteral("scanTab"));
    if (!runUntil([&] { return scanTab.drawn(tab); }, 60000))
        fail("scan_profile", QStringLiteral("no profile of %1").arg(folder));
    tabs->setCurrentWidget(tab);
    runFor(500);
    double slowest = 0;
    for (int i = 0; i < openings; ++i)
        slowest = std::max(
            slowest, changeToPainted(
                         *app, tab->chart(), [&] { tab->showScan(read); }, scanTab.benchmark));
    return slowest;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scan_profile_time <report of a real scan> <work folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    app = &application;
    QFile report(QString::fromLocal8Bit(argv[1]));
    if (!report.open(QIODevice::ReadOnly))
        fail("scan_profile", QStringLiteral("cannot read ") + report.fileName());
    const QString folder = QString::fromLocal8Bit(argv[2]);
    makeFolder(folder, report.readAll());

    const std::atomic<bool> stop{false};
    int indexed = 0;
    const double plain = medianCpuMs(rounds, [&] {
        const TrajectoryScan log =
            indexTrajectoryFile(folder + QStringLiteral("/xtbscan.log"), stop);
        indexed = log.frames ? log.frames->frameCount() : 0;
    });
    int points = 0;
    const double profile = medianCpuMs(rounds, [&] {
        const Result<ScanResults> read = readScanResults(folder, QStringLiteral("chain.xyz"), stop);
        if (const QString *why = errorOf(read))
            fail("scan_profile", *why);
        points = std::get<ScanResults>(read).profile.points.size();
    });
    if (points != frameCount)
        fail("scan_profile", QStringLiteral("%1 points of %2 frames").arg(points).arg(frameCount));
    std::fprintf(stderr, "scan_profile: %d points; the log alone indexed %d frames\n", points,
                 indexed);
    row(QStringLiteral("scan profile, 1,000 frames of 200 atoms, read to its values"),
        QStringLiteral("%1 ms").arg(profile, 0, 'f', 1),
        QStringLiteral("%1 ms").arg(plain, 0, 'f', 1), ratioText(profile, plain),
        QStringLiteral("<= %1 ms").arg(targetMs), profile <= targetMs);
    const double opening = medianOpening(application, scanJob(folder), scanTab, openings);
    row(QStringLiteral("scan profile, 1,000 frames of 200 atoms, window open until the profile "
                       "is painted, median of %1")
            .arg(openings),
        QStringLiteral("%1 ms").arg(opening, 0, 'f', 1), QString(), QString(),
        QStringLiteral("< %1 ms").arg(openTargetMs), opening < openTargetMs);
    const double taking =
        slowestTaking(folder, readScanResults(folder, QStringLiteral("chain.xyz"), stop));
    row(QStringLiteral("scan profile, 1,000 frames of 200 atoms taken by the open window until "
                       "painted, as at each step of a running scan, GUI-thread CPU, slowest of %1")
            .arg(openings),
        QStringLiteral("%1 ms").arg(taking, 0, 'f', 1), QString(), QString(),
        QStringLiteral("< %1 ms").arg(frameTargetMs), taking < frameTargetMs);
    return 0;
}
