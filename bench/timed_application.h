// The GUI thread's CPU time in event handlers, for the benchmarks of what a window
// does there: counted per thread, so neither a harness's waiting nor other programs
// on a shared machine count.
#pragma once

#include <QApplication>
#include <QThread>

#include <ctime>
#include <functional>

namespace bench {

inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Adds up the GUI thread's CPU time in event handlers (the outermost ones).
class TimedApplication : public QApplication
{
  public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const bool outermost = depth++ == 0;
        const qint64 start = outermost ? threadCpuNs() : 0;
        const bool handled = QApplication::notify(receiver, event);
        if (outermost)
            busyNs += threadCpuNs() - start;
        --depth;
        if (handledEvent)
            handledEvent(receiver, event);
        return handled;
    }
    qint64 busyNs = 0;
    // Told of every event of the GUI thread once it has been handled, also of those
    // sent while another is (a widget's paint event within its window's update).
    std::function<void(QObject *, QEvent *)> handledEvent;

  private:
    int depth = 0;
};

} // namespace bench
