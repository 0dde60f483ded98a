// Helpers for the tests of a progress window's scan tab: the tab, its chart and
// table, its lines, the points the chart's series draw, a click on a frame's dot as a
// user makes it, and the job of a scan whose window reads its structure.
#pragma once

#include "jobs/job_model.h"
#include "progress/scan_profile_chart.h"
#include "progress/scan_tab.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>
#include <QtTest>

namespace scantest {

inline QTabWidget *tabsOf(const QWidget *progress)
{
    return progress->findChild<QTabWidget *>(QStringLiteral("jobTabs"));
}

inline ScanTab *scanTab(const QWidget *progress)
{
    return progress->findChild<ScanTab *>(QStringLiteral("scanTab"));
}

inline ScanProfileChart *scanChart(const QWidget *progress)
{
    return progress->findChild<ScanProfileChart *>(QStringLiteral("scanProfileChart"));
}

inline bool scanTabIsThere(const QWidget *progress)
{
    return tabsOf(progress)->isTabVisible(tabsOf(progress)->indexOf(scanTab(progress)));
}

// A line of the tab; empty when it is hidden.
inline QString lineOf(const QWidget *progress, const char *name)
{
    const auto *label = progress->findChild<QLabel *>(QLatin1String(name));
    return label->isVisibleTo(label->window()) ? label->text() : QString();
}

// The series whose name starts so, or null.
inline QtCharts::QXYSeries *seriesOf(const ScanProfileChart *chart, const QString &name)
{
    for (QtCharts::QAbstractSeries *series : chart->chart()->series())
        if (series->name().startsWith(name))
            return static_cast<QtCharts::QXYSeries *>(series);
    return nullptr;
}

inline QVector<QPointF> pointsOf(const ScanProfileChart *chart, const QString &name)
{
    const QtCharts::QXYSeries *series = seriesOf(chart, name);
    return series ? series->pointsVector() : QVector<QPointF>();
}

inline QtCharts::QValueAxis *axisOf(const ScanProfileChart *chart, Qt::Orientation orientation)
{
    return static_cast<QtCharts::QValueAxis *>(chart->chart()->axes(orientation).value(0));
}

inline QTableView *scanTable(const QWidget *progress)
{
    return progress->findChild<QTableView *>(QStringLiteral("scanTable"));
}

// The cells of row i of the tab's table.
inline QStringList tableRow(const QWidget *progress, int i)
{
    const QAbstractItemModel *model = scanTable(progress)->model();
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->data(model->index(i, column)).toString();
    return cells;
}

// Waits until the tab is there with this many frames drawn, and shows it; false when
// it does not come.
inline bool openScanTab(QWidget *progress, int frames)
{
    if (!QTest::qWaitFor(
            [&] {
                return scanTabIsThere(progress) &&
                       scanTab(progress)->profile().points.size() == frames;
            },
            20000))
        return false;
    tabsOf(progress)->setCurrentWidget(scanTab(progress));
    ScanProfileChart *chart = scanChart(progress);
    return QTest::qWaitFor(
        [&] { return chart->isVisible() && chart->chart()->plotArea().width() > 100; }, 10000);
}

// A click on the dot of point i.
inline void clickPoint(ScanProfileChart *chart, int i)
{
    const std::optional<QPointF> place = chart->placeOf(i);
    QVERIFY(place);
    const QPointF inChart = chart->chart()->mapToPosition(*place, chart->chart()->series().first());
    const QPoint inView = chart->mapFromScene(chart->chart()->mapToScene(inChart));
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, Qt::NoModifier, inView);
}

// What the job history would know of the job `jobName` in `folder`, its structure a
// chemist's file of that name, copied there when the job was set up.
inline JobRecord scanJob(const QString &folder, const QString &jobName, const QString &structure,
                         JobState state = JobState::Ended)
{
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = jobName;
    job.request.jobFolder = folder;
    job.request.structurePath = QStringLiteral("/home/chemist/") + structure;
    job.state = state;
    return job;
}

} // namespace scantest
