#include "plot_points.h"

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

PlotPoints plotPoints(const ReportValues &values, int columns)
{
    PlotPoints points;
    switch (plotKind(values)) {
    case PlotKind::None:
        break;
    case PlotKind::Optimization: {
        const QVector<OptimizationCycle> &cycles = values.cycles;
        points.energy = decimated(
            cycles.size(), [&](int i) { return QPointF(cycles[i].cycle, cycles[i].energy); },
            columns);
        QVector<QPointF> gradient;
        for (const OptimizationCycle &cycle : cycles)
            if (cycle.gradientNorm > 0)
                gradient.append(QPointF(cycle.cycle, cycle.gradientNorm));
        points.second = decimated(gradient, columns);
        break;
    }
    case PlotKind::Dynamics: {
        const QVector<MdStep> &steps = values.mdSteps;
        points.energy = decimated(
            steps.size(), [&](int i) { return QPointF(steps[i].time, steps[i].etot); }, columns);
        points.second = decimated(
            steps.size(), [&](int i) { return QPointF(steps[i].time, steps[i].temperature); },
            columns);
        break;
    }
    }
    return points;
}
