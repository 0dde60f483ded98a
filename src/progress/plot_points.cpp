/*
 * Turns report values into the lines of the energy chart and finds the energy at a given x.
 * plotKind() makes the choice that plotPoints(), thinnedFor() and energyAt() switch on, so they
 * agree on the run that is drawn. The energy points are made by index on request, for decimated()
 * when drawing and for lineAt() when looking up, so a lookup uses points the drawing may have left
 * out.
 */
#include "plot_points.h"

namespace {

// The value at x of the line through the count points pointAt(0) … in rising x.
template <typename PointAt>
std::optional<double> lineAt(int count, const PointAt &pointAt, double x)
{
    if (count == 0 || x < pointAt(0).x() || x > pointAt(count - 1).x())
        return std::nullopt;
    // Halves the range while point low stays at or before x: for points at 1, 2, 3, 4 and x = 2.5
    // it ends between 2 and 3.
    int low = 0, high = count - 1;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (pointAt(middle).x() <= x ? low : high) = middle;
    }
    const QPointF a = pointAt(low), b = pointAt(high);
    // A single point, or two at the same x, would divide by zero below.
    if (b.x() == a.x())
        return a.y();
    return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
}

// The points of the energy line, one per cycle or MD step.
auto cycleEnergies(const QVector<OptimizationCycle> &cycles)
{
    // The function returned refers to `cycles` and must not outlive it.
    return [&cycles](int i) { return QPointF(cycles[i].cycle, cycles[i].energy); };
}

auto stepEnergies(const QVector<MdStep> &steps)
{
    return [&steps](int i) { return QPointF(steps[i].time, steps[i].etot); };
}

} // namespace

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
        points.energy = decimated(cycles.size(), cycleEnergies(cycles), columns);
        // Gathered into a list first, because decimated() reads points by consecutive index and
        // the skipped cycles would leave holes.
        QVector<QPointF> gradient;
        for (const OptimizationCycle &cycle : cycles)
            if (cycle.gradientNorm > 0)
                gradient.append(QPointF(cycle.cycle, cycle.gradientNorm));
        points.second = decimated(gradient, columns);
        break;
    }
    case PlotKind::Dynamics: {
        const QVector<MdStep> &steps = values.mdSteps;
        points.energy = decimated(steps.size(), stepEnergies(steps), columns);
        points.second = decimated(
            steps.size(), [&](int i) { return QPointF(steps[i].time, steps[i].temperature); },
            columns);
        break;
    }
    }
    return points;
}

bool thinnedFor(const ReportValues &values, int columns)
{
    // The gradient line has at most as many points as the energy line.
    switch (plotKind(values)) {
    case PlotKind::None:
        break;
    case PlotKind::Optimization:
        return !drawnWhole(values.cycles.size(), columns);
    case PlotKind::Dynamics:
        return !drawnWhole(values.mdSteps.size(), columns);
    }
    return false;
}

std::optional<double> energyAt(const ReportValues &values, double x)
{
    switch (plotKind(values)) {
    case PlotKind::None:
        break;
    case PlotKind::Optimization:
        return lineAt(values.cycles.size(), cycleEnergies(values.cycles), x);
    case PlotKind::Dynamics:
        return lineAt(values.mdSteps.size(), stepEnergies(values.mdSteps), x);
    }
    return std::nullopt;
}
