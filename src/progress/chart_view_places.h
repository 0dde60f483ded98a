// Pixels and values of a chart view, as its charts need them: how many device pixel
// columns the plot spans, which the points are thinned to, and where a click falls.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QtCharts/QChartView>

#include <optional>

// The device pixel columns of the plot area; the view's own width before the chart is
// laid out.
int plotColumns(const QtCharts::QChartView &view);

struct ClickPlace
{
    QPointF value;    // in the values of the series' axes
    QPointF perPixel; // how far one pixel reaches there, along each axis
};

// Where a click at pos (in the view's coordinates) falls; nothing outside the plot area.
std::optional<ClickPlace> clickPlace(const QtCharts::QChartView &view, const QPoint &pos,
                                     QtCharts::QAbstractSeries *series);
