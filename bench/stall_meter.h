// How long the GUI thread's event loop went without turning, for the benchmarks of
// work that must stay off it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace bench {

// The longest time between two turns of the event loop while it runs, in ms: on the
// wall clock, which counts the time other programs had the CPU too, and in CPU time of
// this thread, which counts only what the program did meanwhile.
class StallMeter : public QObject
{
  public:
    struct Longest
    {
        double wall = 0;
        double cpu = 0;
    };

    StallMeter()
    {
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        connect(&ticks, &QTimer::timeout, this, &StallMeter::take);
    }
    void start()
    {
        longest = {};
        sinceLast.start();
        cpuAtLast = threadCpuMs();
        ticks.start();
    }
    Longest stop()
    {
        take();
        ticks.stop();
        return longest;
    }

  private:
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }
    void take()
    {
        const double cpu = threadCpuMs();
        longest.wall = std::max(longest.wall, sinceLast.nsecsElapsed() / 1e6);
        longest.cpu = std::max(longest.cpu, cpu - cpuAtLast);
        sinceLast.restart();
        cpuAtLast = cpu;
    }

    QTimer ticks;
    QElapsedTimer sinceLast;
    double cpuAtLast = 0;
    Longest longest;
};

} // namespace bench
