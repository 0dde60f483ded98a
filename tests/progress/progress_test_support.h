// Helpers for the tests of progress windows: the progress windows a main window has
// open, and what one of them shows.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>
#include <QtTest>

namespace progresstest {

inline QList<QWidget *> progressWindows(const QMainWindow &window)
{
    return window.findChildren<QWidget *>(QStringLiteral("jobProgressWindow"),
                                          Qt::FindDirectChildrenOnly);
}

// The one open progress window of the job of that name; null when there is not
// exactly one.
inline QWidget *progressWindowOf(const QMainWindow &window, const QString &jobName)
{
    QWidget *found = nullptr;
    for (QWidget *progress : progressWindows(window)) {
        if (progress->windowTitle() != jobName + QStringLiteral(" — Tovalin"))
            continue;
        if (found)
            return nullptr;
        found = progress;
    }
    return found;
}

inline QString outcomeLine(const QWidget *progress)
{
    return progress->findChild<QLabel *>(QStringLiteral("jobOutcomeLabel"))->text();
}

// The line under it; empty when it is hidden.
inline QString messageLine(const QWidget *progress)
{
    const QLabel *label = progress->findChild<QLabel *>(QStringLiteral("jobMessageLabel"));
    return label->isVisibleTo(progress) ? label->text() : QString();
}

inline QtCharts::QChartView *chartOf(const QWidget *progress)
{
    return progress->findChild<QtCharts::QChartView *>(QStringLiteral("energyChart"));
}

// The points the chart's lines draw, first line then second (not the marker of a
// shown geometry); empty when the chart is hidden.
inline QVector<QVector<QPointF>> drawnLines(const QWidget *progress)
{
    QVector<QVector<QPointF>> lines;
    const QtCharts::QChartView *chart = chartOf(progress);
    if (!chart->isVisibleTo(progress))
        return lines;
    for (QtCharts::QAbstractSeries *series : chart->chart()->series())
        if (series->type() == QtCharts::QAbstractSeries::SeriesTypeLine)
            lines << static_cast<QtCharts::QXYSeries *>(series)->pointsVector();
    return lines;
}

inline int drawnPoints(const QWidget *progress)
{
    const QVector<QVector<QPointF>> lines = drawnLines(progress);
    return lines.isEmpty() ? 0 : lines.first().size();
}

// "quantity=value unit" per row of the results table, as resultRowTexts() gives them.
inline QStringList tableRows(const QWidget *progress)
{
    const QTableWidget *table =
        progress->findChild<QTableWidget *>(QStringLiteral("jobResultsTable"));
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << (table->item(row, 0)->text() + QLatin1Char('=') + table->item(row, 1)->text() +
                 QLatin1Char(' ') + table->item(row, 2)->text())
                    .trimmed();
    return rows;
}

inline void clickButton(const QWidget *progress, const char *name)
{
    QTest::mouseClick(progress->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
}

} // namespace progresstest
