#include "plot_points.h"

#include <algorithm>

PlotKind plotKind(const ReportValues &values)
{
    // An optimization before a dynamics (--omd) is shown until the dynamics' first step.
    if (!values.mdSteps.isEmpty())
        return PlotKind::Dynamics;
    if (values.hasOptimization())
        return PlotKind::Optimization;
    if (values.hasDynamics())
        return PlotKind::Dynamics;
    return PlotKind::None;
}

PlotPoints plotPoints(const ReportValues &values)
{
    PlotPoints points;
    switch (plotKind(values)) {
    case PlotKind::None:
        break;
    case PlotKind::Optimization:
        points.energy.reserve(values.cycles.size());
        points.second.reserve(values.cycles.size());
        for (const OptimizationCycle &cycle : values.cycles) {
            points.energy.append(QPointF(cycle.cycle, cycle.energy));
            if (cycle.gradientNorm > 0)
                points.second.append(QPointF(cycle.cycle, cycle.gradientNorm));
        }
        break;
    case PlotKind::Dynamics:
        points.energy.reserve(values.mdSteps.size());
        points.second.reserve(values.mdSteps.size());
        for (const MdStep &step : values.mdSteps) {
            points.energy.append(QPointF(step.time, step.etot));
            points.second.append(QPointF(step.time, step.temperature));
        }
        break;
    }
    return points;
}

QVector<QPointF> decimated(const QVector<QPointF> &points, int columns)
{
    const int count = points.size();
    if (columns <= 0 || count <= 4 * columns)
        return points;
    const double start = points.first().x();
    const double width = points.last().x() - start;
    const double perColumn = width > 0 ? columns / width : 0;

    QVector<QPointF> kept;
    kept.reserve(4 * columns + 4);
    int column = -1;
    int first = 0, lowest = 0, highest = 0, last = 0;
    const auto keepColumn = [&] {
        int picked[] = {first, lowest, highest, last};
        std::sort(std::begin(picked), std::end(picked));
        for (int i = 0; i < 4; ++i)
            if (i == 0 || picked[i] != picked[i - 1])
                kept.append(points[picked[i]]);
    };
    for (int i = 0; i < count; ++i) {
        const QPointF &point = points[i];
        const int at = std::clamp(int((point.x() - start) * perColumn), 0, columns - 1);
        if (at != column) {
            if (column >= 0)
                keepColumn();
            column = at;
            first = lowest = highest = last = i;
            continue;
        }
        last = i;
        if (point.y() < points[lowest].y())
            lowest = i;
        if (point.y() > points[highest].y())
            highest = i;
    }
    keepColumn();
    return kept;
}
