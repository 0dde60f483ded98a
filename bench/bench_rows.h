// What the benchmark programs share: numbers from the environment, the CPU time this
// process (or its finished children) or thread used, the median of measurements, the rows
// bench/run prints as one table, the event loop run until something has happened, and
// giving up in one line.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace bench {

// A positive number from the environment variable, else the fallback.
inline int environmentNumber(const char *name, int fallback)
{
    const char *text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// User and system CPU seconds of RUSAGE_SELF or RUSAGE_CHILDREN so far.
inline double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU time of the calling thread so far, in ms: on a machine shared with other work the
// wall time says more about the others than about what is measured.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The middle one of the values; of an even count, the upper of the two in the middle.
inline double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline QString ratioText(double value, double baseline)
{
    return baseline > 0 ? QString::number(value / baseline, 'f', 2) : QStringLiteral("n/a");
}

// The median of the thread CPU times of that many runs, in ms.
inline double medianCpuMs(int rounds, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const double start = threadCpuMs();
        run();
        times.push_back(threadCpuMs() - start);
    }
    return medianOf(times);
}

// figure, this program, baseline, ratio, target, met: one row of bench/run's table.
inline void row(const QString &figure, const QString &value, const QString &baseline,
                const QString &ratio, const QString &target, bool met)
{
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", qPrintable(figure), qPrintable(value),
                qPrintable(baseline), qPrintable(ratio), qPrintable(target), met ? "yes" : "NO");
    std::fflush(stdout);
}

// Runs the event loop until the condition holds or the time is up.
inline bool runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Runs the event loop for that long.
inline void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Says on standard error why the benchmark could not measure, and ends it.
[[noreturn]] inline void fail(const char *benchmark, const QString &what)
{
    std::fprintf(stderr, "%s: %s\n", benchmark, qPrintable(what));
    std::exit(1);
}

} // namespace bench
