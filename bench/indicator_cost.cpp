// What one refresh of each resource indicator costs, against the bare system
// calls it is made of: reading /proc/stat, reading /proc/meminfo, statvfs of a
// folder. The difference is this program's own parsing and formatting.
//
//   indicator_cost <structure path>
//
// Prints the rows described at the top of bench/run: microseconds per refresh,
// medians over batches. The structure path only has to lie in a folder that
// exists; the file itself is not opened.
#include "indicators/disk_usage.h"
#include "indicators/percent_text.h"
#include "indicators/system_figures.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr int batches = 11;
constexpr int perBatch = 500;
constexpr double targetMicroseconds = 1000.0;

// Keeps the compiler from dropping work whose result nobody reads.
volatile std::size_t sink = 0;

// Median over the batches of the time per call, in microseconds.
double microsecondsPerCall(const std::function<void()> &call)
{
    for (int i = 0; i < perBatch / 10; ++i)
        call();
    QVector<double> perCall;
    for (int batch = 0; batch < batches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < perBatch; ++i)
            call();
        const std::chrono::duration<double, std::micro> spent =
            std::chrono::steady_clock::now() - start;
        perCall << spent.count() / perBatch;
    }
    std::sort(perCall.begin(), perCall.end());
    return perCall.at(perCall.size() / 2);
}

// The bare read of a /proc file: open, one read, close.
void bareRead(const char *path)
{
    char buffer[4096];
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    sink = sink + static_cast<std::size_t>(got > 0 ? buffer[0] : 0);
}

void row(const char *figure, double ours, double bare)
{
    std::printf("indicators: %s\t%.2f µs\t%.2f µs\t%.2f\t<= %.0f µs\t%s\n", figure, ours, bare,
                bare > 0 ? ours / bare : 0.0, targetMicroseconds,
                ours <= targetMicroseconds ? "yes" : "NO");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: indicator_cost <structure path>\n");
        return 2;
    }
    const QString structure = QString::fromLocal8Bit(argv[1]);
    const QByteArray folder = QFile::encodeName(structure.left(structure.lastIndexOf('/')));
    const DiskIndicator probe = diskIndicatorFor(structure);
    if (probe.line) {
        std::fprintf(stderr, "indicator_cost: %s\n", qPrintable(*probe.line));
        return 2;
    }

    SystemFigures monitor;
    const double cpu =
        microsecondsPerCall([&] { sink = sink + percentText(monitor.cpuPercent()).size(); });
    const double cpuBare = microsecondsPerCall([] { bareRead("/proc/stat"); });
    const double ram =
        microsecondsPerCall([&] { sink = sink + percentText(monitor.memoryPercent()).size(); });
    const double ramBare = microsecondsPerCall([] { bareRead("/proc/meminfo"); });
    const double hdd =
        microsecondsPerCall([&] { sink = sink + diskIndicatorFor(structure).label.size(); });
    const double hddBare = microsecondsPerCall([&] {
        struct statvfs stats;
        sink = sink + static_cast<std::size_t>(::statvfs(folder.constData(), &stats));
    });

    std::fprintf(stderr,
                 "indicator_cost: medians of %d batches of %d calls; CPU %.2f, RAM %.2f, "
                 "HDD %.2f µs per refresh\n",
                 batches, perBatch, cpu, ram, hdd);
    row("CPU refresh, /proc/stat read + percent text (bare read as baseline)", cpu, cpuBare);
    row("RAM refresh, /proc/meminfo read + percent text (bare read as baseline)", ram, ramBare);
    row("HDD refresh, statvfs + two-decimal text (bare statvfs as baseline)", hdd, hddBare);
    row("one tick of all three refreshes", cpu + ram + hdd, cpuBare + ramBare + hddBare);
    return 0;
}
