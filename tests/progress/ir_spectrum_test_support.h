// Helpers for the tests of a progress window's IR spectrum tab: the tab and its chart,
// the tab brought to the front once the job folder has been read, the points its
// series draw, and a click on a stick as a user makes it.
#pragma once

#include "progress/ir_spectrum_chart.h"
#include "progress/ir_spectrum_tab.h"

#include <QTabWidget>
#include <QtCharts/QLineSeries>
#include <QtTest>

namespace irtest {

inline QTabWidget *tabsOf(const QWidget *progress)
{
    return progress->findChild<QTabWidget *>(QStringLiteral("jobTabs"));
}

inline IrSpectrumTab *spectrumTab(const QWidget *progress)
{
    return progress->findChild<IrSpectrumTab *>(QStringLiteral("irSpectrumTab"));
}

inline IrSpectrumChart *spectrumChart(const QWidget *progress)
{
    return progress->findChild<IrSpectrumChart *>(QStringLiteral("irSpectrumChart"));
}

inline bool spectrumTabIsThere(const QWidget *progress)
{
    return tabsOf(progress)->isTabVisible(tabsOf(progress)->indexOf(spectrumTab(progress)));
}

// Waits until the job folder's spectrum has reached the tab, which is then there, and
// shows it; false when it does not come.
inline bool openSpectrumTab(QWidget *progress)
{
    if (!QTest::qWaitFor([&] { return spectrumTabIsThere(progress); }, 10000))
        return false;
    tabsOf(progress)->setCurrentWidget(spectrumTab(progress));
    // The chart has laid itself out for its width and drawn again.
    IrSpectrumChart *chart = spectrumChart(progress);
    return QTest::qWaitFor(
        [&] { return chart->isVisible() && chart->chart()->plotArea().width() > 100; }, 10000);
}

// The series named so (the start of its name), or null.
inline QtCharts::QLineSeries *seriesOf(const IrSpectrumChart *chart, const QString &name)
{
    for (QtCharts::QAbstractSeries *series : chart->chart()->series())
        if (series->name().startsWith(name))
            return static_cast<QtCharts::QLineSeries *>(series);
    return nullptr;
}

inline QVector<QPointF> pointsOf(const IrSpectrumChart *chart, const QString &name)
{
    const QtCharts::QLineSeries *series = seriesOf(chart, name);
    return series ? series->pointsVector() : QVector<QPointF>();
}

// A click on stick i of the chart, half way up.
inline void clickStick(IrSpectrumChart *chart, int i)
{
    const IrStick &stick = chart->sticks()[i];
    const QPointF half(scaledWavenumber(stick, chart->broadening()), stick.intensity / 2);
    const QPointF inChart =
        chart->chart()->mapToPosition(half, seriesOf(chart, QStringLiteral("IR intensity")));
    const QPoint inView = chart->mapFromScene(chart->chart()->mapToScene(inChart));
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, Qt::NoModifier, inView);
}

} // namespace irtest
