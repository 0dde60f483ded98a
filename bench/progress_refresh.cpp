// How long the GUI thread works on one refresh of a progress window that follows a
// dynamics of 100,000 MD progress lines: everything the window does from the moment
// new lines have been read (on the window's own following thread) until they are
// drawn, painting included. Counted is the GUI thread's CPU time in event handlers,
// so neither the harness's waiting nor other programs on a shared machine count.
//
//   progress_refresh <head of a real MD report> <folder for the job>
//
// Rows (see bench/run), against a chart of the same two lines at the same size that
// draws every point; the window's figures are medians of BENCH_REPEATS (default 3)
// windows:
//   - 100,000 lines arriving at once, as when the window opens on a long run;
//   - a live refresh adding 200 lines (a real refresh brings 1 to 3), slowest of 10.

#include "app/dialogs.h"
#include "bench_rows.h"
#include "progress/progress_window.h"
#include "results/report_reader.h"
#include "timed_application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace QtCharts;

namespace {

constexpr int initialLines = 100000;
constexpr int linesPerRefresh = 200;
constexpr int refreshes = 10;
constexpr double targetMs = 16;

using bench::threadCpuNs;
using bench::TimedApplication;

TimedApplication *app;

// MD progress lines as xtb prints them, every 200 steps of 2 fs.
class MdLines
{
  public:
    QByteArray next(int count)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i, ++line) {
            etot += random.bounded(2e-3) - 1e-3;
            temperature = std::clamp(temperature + random.bounded(40.0) - 20, 50.0, 600.0);
            char row[100];
            std::snprintf(row, sizeof row, "%7d %7.2f %12.5f %8.4f %5d. %5d. %12.5f\n", line * 200,
                          line * 0.4, etot - 0.01, 0.0100, 300, int(temperature), etot);
            text += row;
        }
        return text;
    }
    double lastTime() const { return (line - 1) * 0.4; }

  private:
    QRandomGenerator random{7};
    int line = 0;
    double etot = -11.37;
    double temperature = 300;
};

void settle(int ms)
{
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The GUI thread's CPU time in ms for the events after `act` until `drawn` holds, and
// for a while after, so that the paint that follows counts too; `act` itself counts
// when it is GUI work.
double refreshCost(const std::function<void()> &act, const std::function<bool()> &drawn,
                   bool actCounts)
{
    const qint64 start = threadCpuNs();
    act();
    app->busyNs = actCounts ? threadCpuNs() - start : 0;
    QElapsedTimer wall;
    wall.start();
    while (!drawn()) {
        if (wall.elapsed() > 60000) {
            std::fprintf(stderr, "progress_refresh: the lines were not drawn\n");
            std::exit(1);
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    settle(150);
    return app->busyNs / 1e6;
}

double lastDrawnTime(QChartView *chart)
{
    const QList<QAbstractSeries *> series = chart->chart()->series();
    if (series.isEmpty())
        return -1;
    const QVector<QPointF> points = static_cast<QLineSeries *>(series.first())->pointsVector();
    return points.isEmpty() ? -1 : points.last().x();
}

void append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "progress_refresh: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

struct Figures
{
    double allAtOnceMs = 0;
    double slowestMs = 0;
    QSize chartSize;
};

Figures measureWindow(const QByteArray &head, const QString &folder)
{
    const QString report = folder + QStringLiteral("/md.out");
    QFile::remove(report);
    append(report, head);
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = QStringLiteral("md");
    job.request.jobFolder = folder;
    job.state = JobState::Running;
    JobProgressWindow window(job, nullptr, qtDialogs());
    window.show();
    settle(1000);
    QChartView *chart = window.findChild<QChartView *>(QStringLiteral("energyChart"));

    MdLines lines;
    const auto drawn = [&] { return std::abs(lastDrawnTime(chart) - lines.lastTime()) < 1e-6; };
    Figures figures;
    figures.allAtOnceMs =
        refreshCost([&] { append(report, lines.next(initialLines)); }, drawn, false);
    for (int round = 0; round < refreshes; ++round) {
        const double ms =
            refreshCost([&] { append(report, lines.next(linesPerRefresh)); }, drawn, false);
        std::fprintf(stderr, "progress_refresh: window, refresh %d: %.2f ms\n", round + 1, ms);
        figures.slowestMs = std::max(figures.slowestMs, ms);
    }
    figures.chartSize = chart->size();
    return figures;
}

// The same two lines in a chart of the same size, every point drawn; the report is
// read outside the time counted, as the window reads it on another thread.
// Drawing the points into the chart counts.
Figures measureEveryPointDrawn(const QByteArray &head, const QSize &size)
{
    QChartView view;
    view.resize(size);
    auto *etot = new QLineSeries, *temperature = new QLineSeries;
    QChart *chart = view.chart();
    chart->addSeries(etot);
    chart->addSeries(temperature);
    auto *time = new QValueAxis, *energy = new QValueAxis, *kelvin = new QValueAxis;
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(energy, Qt::AlignLeft);
    chart->addAxis(kelvin, Qt::AlignRight);
    for (QLineSeries *series : {etot, temperature})
        series->attachAxis(time);
    etot->attachAxis(energy);
    temperature->attachAxis(kelvin);
    view.setRenderHint(QPainter::Antialiasing);
    view.show();
    settle(500);

    ReportReader reader;
    MdLines lines;
    const auto draw = [&] {
        QVector<QPointF> energies, temperatures;
        for (const MdStep &step : reader.values().mdSteps) {
            energies << QPointF(step.time, step.etot);
            temperatures << QPointF(step.time, step.temperature);
        }
        etot->replace(energies);
        temperature->replace(temperatures);
        time->setRange(0, lines.lastTime());
        energy->setRange(-11.6, -11.1);
        kelvin->setRange(0, 650);
    };
    const auto drawn = [] { return true; };
    Figures figures;
    reader.feed(head + lines.next(initialLines));
    figures.allAtOnceMs = refreshCost(draw, drawn, true);
    for (int round = 0; round < refreshes; ++round) {
        reader.feed(lines.next(linesPerRefresh));
        figures.slowestMs = std::max(figures.slowestMs, refreshCost(draw, drawn, true));
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: progress_refresh <md report head> <job folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    app = &application;
    QFile headFile(QString::fromLocal8Bit(argv[1]));
    if (!headFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "progress_refresh: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray head = headFile.readAll();
    std::vector<double> allAtOnce, slowest;
    QSize chartSize;
    const int repeats = bench::environmentNumber("BENCH_REPEATS", 3);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        const Figures measured = measureWindow(head, QString::fromLocal8Bit(argv[2]));
        allAtOnce.push_back(measured.allAtOnceMs);
        slowest.push_back(measured.slowestMs);
        chartSize = measured.chartSize;
    }
    Figures window;
    window.allAtOnceMs = bench::medianOf(allAtOnce);
    window.slowestMs = bench::medianOf(slowest);
    window.chartSize = chartSize;
    const Figures baseline = measureEveryPointDrawn(head, window.chartSize);
    const auto row = [](const QString &figure, double program, double base) {
        std::printf("%s\t%.1f ms\t%.1f ms\t%.2f\t< %g ms\t%s\n", qPrintable(figure), program, base,
                    program / base, targetMs, program < targetMs ? "yes" : "NO");
    };
    row(QStringLiteral("progress window: 100,000 MD lines arriving at once, GUI thread CPU, "
                       "median of %1 windows (baseline: a chart drawing every point)")
            .arg(repeats),
        window.allAtOnceMs, baseline.allAtOnceMs);
    row(QStringLiteral("progress window: live refresh, +200 MD lines at 100,000, slowest of 10, "
                       "median of %1 windows")
            .arg(repeats),
        window.slowestMs, baseline.slowestMs);
    std::fflush(stdout);
    return 0;
}
