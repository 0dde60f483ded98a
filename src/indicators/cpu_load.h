// System-wide CPU use between two readings of the kernel's CPU time counters (the
// aggregate "cpu" line of /proc/stat), as plain values that tests can record.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The kernel's cumulative CPU times over all processors, in clock ticks. Guest time
// is already counted inside user and nice, so it is not kept apart.
struct CpuTimes
{
    quint64 user = 0;
    quint64 nice = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 iowait = 0;
    quint64 irq = 0;
    quint64 softirq = 0;
    quint64 steal = 0;

    // Time spent doing anything but waiting: waiting for I/O is idle time too.
    quint64 busy() const { return user + nice + system + irq + softirq + steal; }
    quint64 total() const { return busy() + idle + iowait; }
};

// The aggregate "cpu" line of the text of /proc/stat. Kernels that report fewer
// columns leave the missing ones at zero; nothing when there is no such line or it
// holds fewer than the four oldest columns or something that is not a count.
std::optional<CpuTimes> parseCpuTimes(const QByteArray &procStat);

// Busy share of the time that passed between the two readings, in percent, within
// 0 to 100. No time passed (or counters that went back) gives 0.0.
double cpuBusyPercent(const CpuTimes &previous, const CpuTimes &current);

// Keeps the previous reading so that each new one yields the use since then.
class CpuLoad
{
  public:
    // The first reading, taken when the program starts, so the first use reported
    // covers the time since start-up.
    explicit CpuLoad(const std::optional<CpuTimes> &first) : previous(first) {}

    // Use since the previous reading that could be taken. A reading that could not be
    // taken gives 0.0 and keeps the previous one; with no earlier reading the new one
    // only becomes the starting point and 0.0 is returned.
    double next(const std::optional<CpuTimes> &current);

  private:
    std::optional<CpuTimes> previous;
};
