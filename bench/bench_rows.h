// What the benchmark programs share: numbers from the environment, the CPU time this
// process (or its finished children) used, and the rows bench/run prints as one table.
#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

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

inline QString ratioText(double value, double baseline)
{
    return baseline > 0 ? QString::number(value / baseline, 'f', 2) : QStringLiteral("n/a");
}

// figure, this program, baseline, ratio, target, met: one row of bench/run's table.
inline void row(const QString &figure, const QString &value, const QString &baseline,
                const QString &ratio, const QString &target, bool met)
{
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", qPrintable(figure), qPrintable(value),
                qPrintable(baseline), qPrintable(ratio), qPrintable(target), met ? "yes" : "NO");
    std::fflush(stdout);
}

} // namespace bench
