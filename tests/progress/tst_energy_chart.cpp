// The energy chart of a progress window on long runs, whose points are thinned off
// the GUI thread: what it draws keeps every extreme, the first and the last point,
// and its marker sits where the whole run puts it; a later redraw wins over a
// thinning still under way, and a chart can go while one is.

#include "progress/energy_chart.h"
#include "support/holds_throughout.h"

#include <QRandomGenerator>
#include <QtCharts/QXYSeries>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// An MD of `count` progress lines with Etot and T as a random walk.
ReportValues dynamics(int count, quint32 seed)
{
    ReportValues values;
    values.md.time = 0.4 * count;
    QRandomGenerator random(seed);
    double etot = -11.37;
    double temperature = 300;
    for (int i = 0; i < count; ++i) {
        etot += random.bounded(2e-3) - 1e-3;
        temperature = std::clamp(temperature + random.bounded(40.0) - 20, 50.0, 600.0);
        values.mdSteps.append({200 * i, 0.4 * i, -11.3, 0.01, 300, temperature, etot});
    }
    return values;
}

// An optimization of `count` cycles, the energy falling with noise.
ReportValues optimization(int count, quint32 seed)
{
    ReportValues values;
    values.optimizationLevel = QStringLiteral("normal");
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i)
        values.cycles.append({i + 1, -20.0 - 1e-4 * i + random.bounded(1e-5), -1e-4,
                              1e-2 / (1 + i) * (1 + random.bounded(0.5))});
    return values;
}

// The points of the run's two lines, as an undecimated chart would draw them.
QVector<QVector<QPointF>> allPoints(const ReportValues &values)
{
    QVector<QPointF> energy, second;
    for (const MdStep &step : values.mdSteps) {
        energy << QPointF(step.time, step.etot);
        second << QPointF(step.time, step.temperature);
    }
    for (const OptimizationCycle &cycle : values.cycles) {
        energy << QPointF(cycle.cycle, cycle.energy);
        second << QPointF(cycle.cycle, cycle.gradientNorm);
    }
    return {energy, second};
}

QVector<QPointF> seriesPoints(const EnergyChart &chart, int line)
{
    return static_cast<QtCharts::QXYSeries *>(chart.chart()->series().at(line))->pointsVector();
}

std::pair<double, double> ySpan(const QVector<QPointF> &points)
{
    const auto [low, high] =
        std::minmax_element(points.begin(), points.end(),
                            [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    return {low->y(), high->y()};
}

} // namespace

class TestEnergyChart : public QObject
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void longRunKeepsWhatTheWholeRunShows_data();
    void longRunKeepsWhatTheWholeRunShows();
    void laterRedrawWinsOverAThinningUnderWay();
    void chartLetsGoOfTheRunAsItGoes();

  private:
    void showChart();

    ReportValues values;
    std::unique_ptr<EnergyChart> chart;
};

void TestEnergyChart::init()
{
    values = ReportValues();
    chart = std::make_unique<EnergyChart>([this]() -> const ReportValues & { return values; });
    chart->resize(700, 400);
}

void TestEnergyChart::cleanup()
{
    chart.reset();
}

void TestEnergyChart::showChart()
{
    chart->redraw();
    QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
}

void TestEnergyChart::longRunKeepsWhatTheWholeRunShows_data()
{
    QTest::addColumn<ReportValues>("run");
    // Shown frames: the x of each on the chart, and the energy the run has there.
    QTest::addColumn<QVector<QPointF>>("marks");

    ReportValues spikes = dynamics(100000, 1);
    QVector<MdStep> &steps = spikes.mdSteps;
    steps[31337].etot = -10.9; // a spike and a dip, in one pixel column
    steps[31338].etot = -11.9;
    steps[31339].temperature = 2000;
    QTest::newRow("100,000 MD steps, a spike and a dip in one column")
        << spikes
        << QVector<QPointF>{{0, steps[0].etot},
                            {steps[31337].time, -10.9},
                            {steps[31338].time, -11.9},
                            {steps[31337].time + 0.1, -10.9 + 0.25 * (-11.9 + 10.9)},
                            {steps.last().time, steps.last().etot}};
    ReportValues ends = dynamics(100000, 2);
    ends.mdSteps.last().etot = -10.5;
    ends.mdSteps.first().temperature = 5;
    QTest::newRow("100,000 MD steps, the first and the last a spike")
        << ends
        << QVector<QPointF>{{0, ends.mdSteps[0].etot},
                            {ends.mdSteps[50000].time, ends.mdSteps[50000].etot},
                            {ends.mdSteps.last().time, -10.5}};
    ReportValues gradientSpike = optimization(20000, 3);
    QVector<OptimizationCycle> &cycles = gradientSpike.cycles;
    cycles[12345].gradientNorm = 5;
    QTest::newRow("20,000 optimization cycles, one gradient spike")
        << gradientSpike
        << QVector<QPointF>{{1, cycles[0].energy},
                            {12346, cycles[12345].energy},
                            {12346.5, (cycles[12345].energy + cycles[12346].energy) / 2},
                            {20000, cycles.last().energy}};
}

// Thinned to a few points per pixel column, the lines hold the run's first and last
// points and every extreme, and only points of the run, in order; the marker of a
// shown frame sits on the line of all the run's values.
void TestEnergyChart::longRunKeepsWhatTheWholeRunShows()
{
    QFETCH(ReportValues, run);
    QFETCH(QVector<QPointF>, marks);
    values = run;
    showChart();
    const QVector<QVector<QPointF>> all = allPoints(values);
    QTRY_COMPARE(seriesPoints(*chart, 0).last(), all[0].last());
    QTRY_COMPARE(seriesPoints(*chart, 1).last(), all[1].last());
    for (int line = 0; line < 2; ++line) {
        const QVector<QPointF> drawn = seriesPoints(*chart, line);
        QVERIFY2(drawn.size() <= 2 * chart->width() + 2, qPrintable(QString::number(drawn.size())));
        QCOMPARE(drawn.first(), all[line].first());
        QCOMPARE(ySpan(drawn), ySpan(all[line]));
        int at = 0;
        for (const QPointF &point : drawn) {
            while (at < all[line].size() && all[line][at] != point)
                ++at;
            QVERIFY2(at < all[line].size(), "a drawn point is not the run's, or out of order");
        }
    }
    for (const QPointF &mark : marks) {
        chart->markAt(mark.x());
        QVERIFY(chart->marker());
        QCOMPARE(chart->marker()->x(), mark.x());
        QVERIFY2(qAbs(chart->marker()->y() - mark.y()) < 1e-9,
                 qPrintable(QString::number(chart->marker()->y(), 'g', 17)));
    }
}

// The points of a long run still being thinned are not drawn over those of a redraw
// asked for after it: here the run written anew, short.
void TestEnergyChart::laterRedrawWinsOverAThinningUnderWay()
{
    values = dynamics(5, 4);
    showChart();
    values = dynamics(100000, 5);
    chart->redraw();
    values = dynamics(7, 6);
    chart->redraw();
    const QVector<QPointF> shortRun = allPoints(values)[0];
    QCOMPARE(seriesPoints(*chart, 0), shortRun);
    QVERIFY_THROUGHOUT(seriesPoints(*chart, 0) == shortRun, 500);
}

// A chart that goes waits for its thinning under way, and holds no share of the run
// after: a change to it copies nothing.
void TestEnergyChart::chartLetsGoOfTheRunAsItGoes()
{
    values = dynamics(100000, 7);
    showChart();
    chart->redraw();
    chart.reset();
    const MdStep *steps = values.mdSteps.constData();
    values.mdSteps[0].etot = 0;
    QCOMPARE(values.mdSteps.constData(), steps);
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestEnergyChart)
#include "tst_energy_chart.moc"
