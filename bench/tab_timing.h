// A tab of a job's progress window on the offscreen platform, timed: the wall clock
// from the window's opening until the tab's chart has been painted with what it is to
// show, the tab brought to the front as soon as it is there (as a chemist who opened
// the window for it does), and the median of several openings; and the GUI thread's
// CPU time from a change until the chart has been painted again.
#pragma once

#include "app/dialogs.h"
#include "bench_rows.h"
#include "jobs/job_model.h"
#include "progress/progress_window.h"
#include "timed_application.h"

#include <QElapsedTimer>
#include <QTabWidget>
#include <QtCharts/QChartView>

#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

struct TimedTab
{
    const char *benchmark; // what its failures and its progress lines start with
    QString name;          // the tab's object name
    std::function<QtCharts::QChartView *(QWidget *tab)> chart;
    // Whether the chart holds what it is to show.
    std::function<bool(QWidget *tab)> drawn;
};

// Wall clock from the window's construction until the tab's chart has been painted
// with what it is to show, in ms.
inline double openToPainted(TimedApplication &app, const JobRecord &job, const TimedTab &timed)
{
    QElapsedTimer clock;
    clock.start();
    JobProgressWindow window(job, nullptr, qtDialogs());
    window.resize(1200, 600);
    window.show();
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("jobTabs"));
    auto *tab = window.findChild<QWidget *>(timed.name);
    QtCharts::QChartView *chart = timed.chart(tab);
    double paintedAt = -1;
    app.handledEvent = [&](QObject *receiver, QEvent *event) {
        if (paintedAt < 0 && receiver == chart->viewport() && event->type() == QEvent::Paint &&
            timed.drawn(tab))
            paintedAt = clock.nsecsElapsed() / 1e6;
    };
    const bool painted = runUntil(
        [&] {
            if (tabs->isTabVisible(tabs->indexOf(tab)) && tabs->currentWidget() != tab)
                tabs->setCurrentWidget(tab);
            return paintedAt >= 0;
        },
        60000);
    app.handledEvent = nullptr;
    if (!painted)
        fail(timed.benchmark,
             QStringLiteral("the chart of %1 was not painted").arg(job.request.jobFolder));
    return paintedAt;
}

// The median of `openings`, after one that brings the files into the page cache and
// sets up Qt's fonts and charts.
inline double medianOpening(TimedApplication &app, const JobRecord &job, const TimedTab &timed,
                            int openings)
{
    openToPainted(app, job, timed);
    std::vector<double> times;
    for (int i = 0; i < openings; ++i) {
        times.push_back(openToPainted(app, job, timed));
        std::fprintf(stderr, "%s: %s, opening %d: %.1f ms\n", timed.benchmark,
                     qPrintable(job.request.jobFolder), i + 1, times.back());
    }
    return medianOf(times);
}

// The GUI thread's CPU time for `change` and the events after it until the chart has
// been painted, and for a while after, so that what follows the paint counts too.
inline double changeToPainted(TimedApplication &app, QtCharts::QChartView *chart,
                              const std::function<void()> &change, const char *benchmark)
{
    bool painted = false;
    app.handledEvent = [&](QObject *receiver, QEvent *event) {
        if (receiver == chart->viewport() && event->type() == QEvent::Paint)
            painted = true;
    };
    const qint64 start = threadCpuNs();
    change();
    app.busyNs = threadCpuNs() - start;
    if (!runUntil([&] { return painted; }, 10000))
        fail(benchmark, QStringLiteral("the chart was not painted again"));
    runFor(100);
    app.handledEvent = nullptr;
    return app.busyNs / 1e6;
}

} // namespace bench
