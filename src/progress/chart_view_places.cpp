/*
 * Turns a chart view's pixels into plot columns and axis values, using the chart's own mapping.
 */
#include "chart_view_places.h"

#include <cmath>

using namespace QtCharts;

int plotColumns(const QChartView &view)
{
    const double width = view.chart()->plotArea().width();
    // Rounded up, so a partial column counts: 400.5 wide at ratio 2 gives 801.
    return int(std::ceil((width > 0 ? width : view.width()) * view.devicePixelRatioF()));
}

std::optional<ClickPlace> clickPlace(const QChartView &view, const QPoint &pos,
                                     QAbstractSeries *series)
{
    QChart *chart = view.chart();
    const QPointF at = chart->mapFromScene(view.mapToScene(pos));
    if (!chart->plotArea().contains(at))
        return std::nullopt;
    const QPointF value = chart->mapToValue(at, series);
    // Measured at the click itself, as a pixel's reach varies along a logarithmic axis.
    const QPointF next = chart->mapToValue(at + QPointF(1, 1), series);
    return ClickPlace{value,
                      QPointF(std::abs(next.x() - value.x()), std::abs(next.y() - value.y()))};
}
