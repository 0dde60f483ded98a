// What a progress window shows, from real xtb reports: the chart's points and the
// decimation that keeps a long run's chart cheap, the results table's rows, the line
// of a running job, and the line about a job folder that gave no usable report.

#include "progress/plot_points.h"
#include "progress/progress_texts.h"
#include "progress/result_row_texts.h"
#include "results/job_folder_results.h"
#include "results/report_reader.h"
#include "support/pipe_in_place.h"
#include "support/xtb_runs.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Without cutBefore the whole report is read. With it, the values are those of a job still
// writing, as far as the first place the text occurs. The text must occur in the run: indexOf
// gives -1 for one that does not, which marks no place to cut.
ReportValues readRun(const QString &run, const QByteArray &cutBefore = {})
{
    QByteArray report = xtbruns::report(run);
    if (!cutBefore.isEmpty())
        report.truncate(report.indexOf(cutBefore));
    // The reader gets the bytes in one piece. A cut in the middle of a line leaves the start of
    // that line as an unfinished last one, as a growing file would.
    ReportReader reader;
    reader.feed(report);
    return reader.values();
}

// Test curve whose x rises evenly from 0 and whose y wanders. The same seed gives the same points,
// so a failing row fails again on the next run. With 100,000 points and a step of 0.0004, x ends
// at 39.9996.
QVector<QPointF> randomWalk(int count, double xStep, quint32 seed)
{
    QRandomGenerator random(seed);
    QVector<QPointF> points;
    double y = 0;
    for (int i = 0; i < count; ++i) {
        // bounded(2.0) is at least 0 and below 2, so each step moves y by at least -1 and less
        // than 1.
        y += random.bounded(2.0) - 1.0;
        points.append(QPointF(i * xStep, y));
    }
    return points;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data at its end;
// longDynamicsIsDrawnDecimated has no such table and runs once. The class has no fields, so no
// test depends on what another left behind.
class TestProgressFigures : public QObject
{
    Q_OBJECT
  private slots:
    void chartPointsOfRealRuns_data();
    void chartPointsOfRealRuns();
    void decimationDrawsTheSameLine_data();
    void decimationDrawsTheSameLine();
    void longDynamicsIsDrawnDecimated();
    void resultRowsOfRealRuns_data();
    void resultRowsOfRealRuns();
    void runningLine_data();
    void runningLine();
    void folderProblem_data();
    void folderProblem();
};

void TestProgressFigures::chartPointsOfRealRuns_data()
{
    QTest::addColumn<QString>("run");
    // The enum goes through the table as an int, and the test casts plotKind's answer the same way
    // before comparing.
    QTest::addColumn<int>("kind"); // PlotKind
    QTest::addColumn<int>("count");
    // The first and last point of each curve, as the report prints them.
    QTest::addColumn<QPointF>("firstEnergy");
    QTest::addColumn<QPointF>("lastEnergy");
    // The second curve is the gradient norm for an optimization and the temperature for a
    // dynamics. Its x values are those of the energy curve: cycle numbers from 1, or times in ps
    // from 0.
    QTest::addColumn<QPointF>("firstSecond");
    QTest::addColumn<QPointF>("lastSecond");

    const int optimization = int(PlotKind::Optimization);
    const int dynamics = int(PlotKind::Dynamics);
    QTest::newRow("optimization: energy and gradient norm per cycle")
        << "opt_normal" << optimization << 4 << QPointF(1, -11.3914423) << QPointF(4, -11.3918672)
        << QPointF(1, 0.0179851) << QPointF(4, 0.0004687);
    QTest::newRow("optimization that did not converge")
        << "opt_not_converged" << optimization << 3 << QPointF(1, -11.281709)
        << QPointF(3, -11.3840518) << QPointF(1, 0.2149375) << QPointF(3, 0.0773303);
    QTest::newRow("optimization and frequencies show the optimization")
        << "ohess_water" << optimization << 4 << QPointF(1, -5.0703708) << QPointF(4, -5.0705444)
        << QPointF(1, 0.0072216) << QPointF(4, 0.0001481);
    QTest::newRow("dynamics: Etot and T against ps")
        << "md_ethanol" << dynamics << 5 << QPointF(0, -11.36437) << QPointF(1.6, -11.3771)
        << QPointF(0, 0) << QPointF(1.6, 318);
    // This report holds both cycles and MD steps. The dynamics must win: five points against time,
    // not the optimization's cycles.
    QTest::newRow("an optimization before a dynamics shows the dynamics")
        << "omd_ethanol" << dynamics << 5 << QPointF(0, -11.36479) << QPointF(1.6, -11.37288)
        << QPointF(0, 0) << QPointF(1.6, 413);
    QTest::newRow("a dynamics stopped by SIGTERM shows its steps")
        << "cancel_md_sigterm" << dynamics << 5 << QPointF(0, -11.36437) << QPointF(1.6, -11.37629)
        << QPointF(0, 0) << QPointF(1.6, 316);
    // Reports with neither cycles nor MD steps have no chart. The four empty points only fill the
    // columns, since the test returns before fetching them.
    for (const char *run : {"sp_gfn2", "hess_water", "sp_alpb_water", "err_bad_solvent"})
        QTest::newRow(run) << run << int(PlotKind::None) << 0 << QPointF() << QPointF() << QPointF()
                           << QPointF();
}

void TestProgressFigures::chartPointsOfRealRuns()
{
    QFETCH(QString, run);
    QFETCH(int, kind);
    QFETCH(int, count);
    const ReportValues values = readRun(run);
    QCOMPARE(int(plotKind(values)), kind);
    // Zero columns turns decimation off, so the counts below are those of the report's own cycles
    // or steps.
    const PlotPoints points = plotPoints(values, 0);
    QCOMPARE(points.energy.size(), count);
    QCOMPARE(points.second.size(), count);
    // first() and last() need at least one point, so runs without a chart end here.
    if (count == 0)
        return;
    QTEST(points.energy.first(), "firstEnergy");
    QTEST(points.energy.last(), "lastEnergy");
    QTEST(points.second.first(), "firstSecond");
    QTEST(points.second.last(), "lastSecond");
}

void TestProgressFigures::decimationDrawsTheSameLine_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::addColumn<int>("columns");

    QTest::newRow("100,000 MD points in 600 columns") << randomWalk(100000, 0.0004, 1) << 600;
    // Points are thinned only above 2 * columns + 2. For 600 columns that is 1202, so 1203 is the
    // smallest count that is thinned.
    QTest::newRow("just over two points a column") << randomWalk(1203, 1, 2) << 600;
    QTest::newRow("fewer points than columns") << randomWalk(300, 1, 3) << 600;
    QTest::newRow("no columns known yet: every point") << randomWalk(5000, 1, 4) << 0;
    // The time span is zero here, so a column cannot be found by dividing by it. All 5000 points
    // belong to column 0.
    QTest::newRow("all at one time") << QVector<QPointF>(5000, QPointF(2, -11.3)) << 100;
    QVector<QPointF> spike(50000, QPointF(0, -5.07));
    for (int i = 0; i < spike.size(); ++i)
        spike[i].setX(i);
    // x is the index, from 0 to 49999, so one of the 700 columns holds about 71 points. The spike
    // is a single point in column 438 and is lost if a column is thinned by taking every so many
    // points or an average.
    spike[31337].setY(-4.5);
    QTest::newRow("one spike among 50,000 flat points") << spike << 700;
    QVector<QPointF> spikeAndDip = spike;
    // The next point, 31338, also falls in column 438. That column must therefore keep both its
    // highest value, -4.5, and its lowest, -5.9, in this order.
    spikeAndDip[31338].setY(-5.9);
    QTest::newRow("a spike and a dip in one column") << spikeAndDip << 700;
    QVector<QPointF> ends = randomWalk(50000, 1, 7);
    // The ends of the line are here also the extremes of their columns, so keeping the ends and
    // keeping the extremes meet in the same points.
    ends.first().setY(-1000);
    ends.last().setY(1000);
    QTest::newRow("the first point a dip, the last a spike") << ends << 700;
    // x runs from 0 to 19999, then again from 0 to 9999.5. The points are not sorted by x, and the
    // last one is not the rightmost.
    QVector<QPointF> rewound = randomWalk(20000, 1, 5) + randomWalk(20000, 0.5, 6);
    QTest::newRow("time going back (a report written anew)") << rewound << 400;
}

// The decimated line keeps the first and last point, a subset of the points in their
// order, and in each pixel column the same lowest and highest value: on screen it
// covers the same pixels.
void TestProgressFigures::decimationDrawsTheSameLine()
{
    QFETCH(QVector<QPointF>, points);
    QFETCH(int, columns);
    const QVector<QPointF> kept = decimated(points, columns);
    // At or below this count thinning would gain nothing, and without a column count it has no
    // measure, so the points must come back unchanged.
    if (columns <= 0 || points.size() <= 2 * columns + 2) {
        QCOMPARE(kept, points);
        return;
    }
    // A run written anew goes over its columns again.
    const bool inOrder =
        std::is_sorted(points.begin(), points.end(),
                       [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    // Each column may keep its lowest and highest point, and the line its two ends: 2 * 600 + 2 =
    // 1202 for 600 columns. The rewound row passes over columns twice, so it may keep up to 4 *
    // 400 + 2 = 1602.
    QVERIFY(kept.size() <= (inOrder ? 2 : 4) * columns + 2);
    QCOMPARE(kept.first(), points.first());
    QCOMPARE(kept.last(), points.last());
    // The index only moves forward, so a kept point that belongs before the previous one is not
    // found and the index runs off the end. It stays on a match, so equal points kept one after
    // another match the same place.
    int at = 0;
    for (const QPointF &point : kept) {
        while (at < points.size() && points[at] != point)
            ++at;
        QVERIFY2(at < points.size(), "a kept point is not among the points, or out of order");
    }

    // The span is taken from the first and last point, not from the smallest and largest x. In the
    // rewound row it is 9999.5, although x reaches 19999.
    const double start = points.first().x();
    const double width = points.last().x() - start;
    // Cuts the span into equal columns and rounds down. The last point would give column 700 of
    // 700, so it is clamped to 699; points of the rewound row beyond the span go to the last
    // column in the same way.
    const auto column = [&](const QPointF &point) {
        return width > 0 ? std::clamp(int((point.x() - start) * columns / width), 0, columns - 1)
                         : 0;
    };
    // For each column the lowest and highest y, once over all points and once over the kept ones.
    QHash<int, QPair<double, double>> all, drawn;
    // The first point of a column opens its span as both lowest and highest; later ones can only
    // widen it.
    const auto extend = [&](QHash<int, QPair<double, double>> &spans, const QPointF &point) {
        auto found = spans.find(column(point));
        if (found == spans.end())
            spans.insert(column(point), {point.y(), point.y()});
        else
            *found = {std::min(found->first, point.y()), std::max(found->second, point.y())};
    };
    for (const QPointF &point : points)
        extend(all, point);
    for (const QPointF &point : kept)
        extend(drawn, point);
    // Equal hashes need equal keys too, so a column that lost all its points fails as well as one
    // that lost an extreme.
    QCOMPARE(drawn, all);
}

// The chart's points of a long dynamics are its lines decimated, read from the
// steps themselves.
void TestProgressFigures::longDynamicsIsDrawnDecimated()
{
    ReportValues values;
    // Matches the steps below: 50,000 of them 0.4 apart make 20000.
    values.md.time = 20000;
    QRandomGenerator random(9);
    // Two fields of each step vary at random, so the curves have extremes in each column that
    // thinning has to keep.
    for (int i = 0; i < 50000; ++i)
        values.mdSteps.append({200 * i, 0.4 * i, -11.3, 0.01, 300, random.bounded(600.0),
                               -11.37 + random.bounded(0.01)});
    // The expected curves are built here from the steps, apart from plotPoints, and thinned with
    // the same column count.
    QVector<QPointF> etot, temperature;
    for (const MdStep &step : values.mdSteps) {
        etot.append(QPointF(step.time, step.etot));
        temperature.append(QPointF(step.time, step.temperature));
    }
    const PlotPoints points = plotPoints(values, 500);
    QCOMPARE(points.energy, decimated(etot, 500));
    QCOMPARE(points.second, decimated(temperature, 500));
    // 2 * 500 + 2 = 1002. The comparisons above would also hold if decimated gave back all 50,000
    // points; this shows that it thins them.
    QVERIFY(points.energy.size() <= 1002);
}

void TestProgressFigures::resultRowsOfRealRuns_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("rows"); // "quantity=value unit; ..."

    // Each value as the report's own summary prints it.
    QTest::newRow("converged optimization")
        << "opt_normal"
        << "Final energy=-11.391867159881 Eh; HOMO-LUMO gap=12.546230741416 eV; "
           "Dipole=1.725 Debye; Optimization cycles=4, converged; Wall time=0.081 s";
    QTest::newRow("optimization that did not converge")
        << "opt_not_converged"
        << "Final energy=-11.388123171346 Eh; HOMO-LUMO gap=12.782479560983 eV; "
           "Dipole=1.865 Debye; Optimization cycles=3, not converged; Wall time=0.091 s";
    // A finished dynamics gives its full 2 ps, although its last printed step is at 1.6 ps.
    QTest::newRow("dynamics: the summary is of the starting geometry")
        << "md_ethanol"
        << "Total energy (starting geometry)=-11.391442341853 Eh; "
           "HOMO-LUMO gap (starting geometry)=12.606373023066 eV; "
           "Dipole (starting geometry)=1.756 Debye; MD time=2 ps; "
           "Average Etot=-11.363762052928815 Eh; Average T=308.66614997761764 K; "
           "Wall time=1.885 s";
    // No averages and no wall time are expected from a stopped run. The time reached is that of
    // its last printed step, 1.6 ps.
    QTest::newRow("dynamics stopped: how far it went")
        << "cancel_md_sigterm"
        << "Total energy (starting geometry)=-11.391442341853 Eh; "
           "HOMO-LUMO gap (starting geometry)=12.606373023066 eV; "
           "Dipole (starting geometry)=1.756 Debye; MD time reached=1.6 ps";
    QTest::newRow("dynamics xtb broke off: how far it went, not the length asked for")
        << "md_unstable_water"
        << "Total energy (starting geometry)=-5.070370761845 Eh; "
           "HOMO-LUMO gap (starting geometry)=14.629673576893 eV; "
           "Dipole (starting geometry)=2.271 Debye; MD time reached=0 ps; "
           "Average Etot=-4.738233193701817 Eh; Average T=1281.3313564272567 K; "
           "Wall time=0.008 s";
    QTest::newRow("optimization and frequencies with thermochemistry")
        << "ohess_water"
        << "Final energy=-5.070544374391 Eh; HOMO-LUMO gap=14.384586497637 eV; "
           "Dipole=2.216 Debye; Optimization cycles=4, converged; Imaginary frequencies=0; "
           "Zero-point energy=0.020125046286 Eh; "
           "Total enthalpy H at 298.15 K=-5.046638309528 Eh; "
           "Total free energy G at 298.15 K=-5.068037277857 Eh; Wall time=0.128 s";
    QTest::newRow("frequencies at a geometry that is not stationary")
        << "hess_imaginary_ethanol_eclipsed"
        << "Total energy=-11.388269378828 Eh; HOMO-LUMO gap=12.467415804476 eV; "
           "Dipole=1.682 Debye; Imaginary frequencies=1; "
           "Hessian=at a geometry that is not fully optimized; "
           "Zero-point energy=0.077790533771 Eh; "
           "Total enthalpy H at 298.15 K=-11.305777671989 Eh; "
           "Total free energy G at 298.15 K=-11.335477948475 Eh; Wall time=0.3 s";
    QTest::newRow("single point in a solvent")
        << "sp_alpb_water"
        << "Total energy=-11.39866883943 Eh; HOMO-LUMO gap=12.705727746606 eV; "
           "Dipole=1.952 Debye; Gsolv=-0.00939262505 Eh; Wall time=0.079 s";
    QTest::newRow("GFN-FF has no gap") << "sp_gfnff"
                                       << "Total energy=-0.327282171385 Eh; Wall time=0.006 s";
    // No rows join to an empty string.
    QTest::newRow("an xtb error gives no figures") << "err_bad_solvent"
                                                   << "";
}

void TestProgressFigures::resultRowsOfRealRuns()
{
    QFETCH(QString, run);
    // All rows are compared as one string, so a missing row, an extra one or a changed order fails
    // as a wrong value does.
    QTEST(resultRowTexts(resultRows(readRun(run))).join(QStringLiteral("; ")), "rows");
}

void TestProgressFigures::runningLine_data()
{
    QTest::addColumn<int>("state"); // JobState
    QTest::addColumn<QString>("run");
    QTest::addColumn<QByteArray>("cutBefore"); // the report as far as before this text
    QTest::addColumn<QString>("line");

    const int running = int(JobState::Running);
    // Without a run the test passes empty values, so the line comes from the state alone.
    QTest::newRow("preparing") << int(JobState::Preparing) << "" << QByteArray() << "preparing";
    QTest::newRow("queued") << int(JobState::Queued) << "" << QByteArray() << "queued";
    QTest::newRow("running before the first cycle")
        << running << "opt_normal" << QByteArray("CYCLE    1") << "running";
    // The cut leaves cycles 1 and 2, and the line shows the latest of them.
    QTest::newRow("optimization after its second cycle")
        << running << "opt_normal" << QByteArray("CYCLE    3")
        << "running, cycle 2, E = -11.391834 Eh";
    // The cut falls before the step at 1.20 ps, so the step at 0.80 ps is the last one read. The
    // spaces in the text must match the report's columns exactly.
    QTest::newRow("dynamics at 0.8 ps") << running << "md_ethanol" << QByteArray("    600    1.20")
                                        << "running, 0.80 ps of 2.0 ps, T = 298 K";
    // Cut before the table of MD steps: with no step yet, the line still shows the optimization's
    // last cycle.
    QTest::newRow("optimization before a dynamics")
        << running << "omd_ethanol" << QByteArray(" MD time /ps")
        << "running, cycle 3, E = -11.391865 Eh";
    QTest::newRow("relaxed scan before its first step: the optimization before it")
        << running << "scan_butane_dihedral" << QByteArray(" RELAXED SCAN")
        << "running, cycle 40, E = -13.664034 Eh";
    // The 40 cycles of the first optimization are still among the values, but the scan step takes
    // their place in the line.
    QTest::newRow("relaxed scan at its fifth step, whose optimization prints no cycles")
        << running << "scan_butane_dihedral" << QByteArray("... step 6 ...")
        << "running, scan step 5";
    // The same cut as in the 0.8 ps row: the figures are there, and the state alone keeps them out
    // of the line.
    QTest::newRow("stopping says no more")
        << int(JobState::Stopping) << "md_ethanol" << QByteArray("    600    1.20") << "stopping";
}

void TestProgressFigures::runningLine()
{
    QFETCH(int, state);
    QFETCH(QString, run);
    QFETCH(QByteArray, cutBefore);
    const ReportValues values = run.isEmpty() ? ReportValues() : readRun(run, cutBefore);
    QTEST(progressLine(JobState(state), values), "line");
}

void TestProgressFigures::folderProblem_data()
{
    // The test acts on these words. "report" and a run's name copies that run's report into place;
    // the other texts each name a state of the folder.
    QTest::addColumn<QString>("setUp"); // what the job folder holds
    QTest::addColumn<QString>("line");  // "%1": the job folder

    // An empty line means that there is no problem to tell.
    QTest::newRow("a real report") << "report opt_normal"
                                   << "";
    QTest::newRow("an xtb error report is a report") << "report err_missing_file"
                                                     << "";
    QTest::newRow("folder gone") << "no folder"
                                 << "The job folder %1 is not there (moved or deleted).";
    QTest::newRow("no report") << "empty folder"
                               << "No report: %1/job_1.out is not there.";
    QTest::newRow("report that cannot be read")
        << "report is a folder"
        << "The report %1/job_1.out cannot be read: Is a directory";
    QTest::newRow("report a named pipe: refused at once")
        << "report is a named pipe"
        << "The report %1/job_1.out cannot be read: not a regular file";
    QTest::newRow("empty report") << "empty report"
                                  << "The report %1/job_1.out is empty (not one complete line).";
    QTest::newRow("random bytes") << "garbage report"
                                  << "%1/job_1.out does not read as an xtb report.";
}

void TestProgressFigures::folderProblem()
{
    QFETCH(QString, setUp);
    QTemporaryDir scratch;
    // A folder inside the temporary one, because the temporary folder itself exists from the start
    // and the "no folder" row needs a path that does not.
    const QString folder = scratch.filePath(QStringLiteral("job_1"));
    const QString report = folder + QStringLiteral("/job_1.out");
    if (setUp != QLatin1String("no folder"))
        QVERIFY(QDir().mkpath(folder));
    if (setUp == QLatin1String("report is a folder"))
        QVERIFY(QDir().mkpath(report));
    // Declared outside the condition so that the pipe object lives until the report has been read
    // and its problem compared.
    std::optional<PipeInPlace> pipe;
    if (setUp == QLatin1String("report is a named pipe"))
        QVERIFY(pipe.emplace(report).isValid());
    QByteArray bytes;
    // "report opt_normal" gives "opt_normal" from its eighth character on. The texts that begin
    // with "report is" describe a folder or a pipe and name no run.
    if (setUp.startsWith(QLatin1String("report ")) && !setUp.startsWith(QLatin1String("report is")))
        bytes = xtbruns::report(setUp.mid(7));
    if (setUp == QLatin1String("garbage report")) {
        // Needs the environment variable to name the folder that holds garbage.bin. If the file
        // does not open, the row fails here and does not go on with no bytes.
        QFile garbage(QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath("garbage.bin"));
        QVERIFY(garbage.open(QIODevice::ReadOnly));
        bytes = garbage.readAll();
    }
    // Without bytes no file is written, which leaves the folder, the pipe or the missing report as
    // set up. Only the "empty report" row wants a file of no bytes.
    if (!bytes.isEmpty() || setUp == QLatin1String("empty report")) {
        // The file is closed at the end of this block, so its bytes are written out before the
        // report is read.
        QFile out(report);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const JobFolderResults read = readJobReport(folder, QStringLiteral("job_1"));
    QFETCH(QString, line);
    // Whether the folder exists is looked up here and passed in beside what was read. An empty
    // line is compared as it is, because arg() warns when there is no %1 to replace.
    QCOMPARE(reportProblem(folder, QStringLiteral("job_1"), QFileInfo(folder).isDir(), read),
             line.isEmpty() ? line : line.arg(folder));
}

// Runs without an application object: these tests call functions directly and wait for no events.
QTEST_APPLESS_MAIN(TestProgressFigures)
#include "tst_progress_figures.moc"
