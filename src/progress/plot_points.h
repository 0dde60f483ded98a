// What the energy chart of a job draws, from its report values: an optimization's
// total energy and gradient norm per cycle, or a dynamics' Etot and temperature over
// time. A long run has far more points than the chart has pixel columns; drawing the
// lowest and highest point of each column looks the same as drawing them all and
// keeps a refresh short however long the run. The points are taken from the values
// as they are decimated, never copied whole. Export takes the values themselves.
#pragma once

#include "results/report_values.h"

#include <QPointF>
#include <QVector>

#include <algorithm>
#include <optional>

enum class PlotKind {
    None,         // a single point or frequencies: the results table says it all
    Optimization, // total energy and gradient norm against the cycle
    Dynamics,     // Etot and T against the time; after an optimization (--omd) once the
                  // dynamics has its first step
};

PlotKind plotKind(const ReportValues &values);

struct PlotPoints
{
    QVector<QPointF> energy; // Eh: total energy per cycle, or Etot per ps
    // Gradient norm per cycle (Eh/bohr), only where it is above 0, as it goes on a
    // logarithmic axis; or T per ps (K).
    QVector<QPointF> second;
};

// The points of the chart of `values`' kind for a plot `columns` pixels wide
// (decimated() below; 0 for every point); empty for PlotKind::None.
PlotPoints plotPoints(const ReportValues &values, int columns);

// Whether `count` points are drawn whole on a plot `columns` pixels wide (0: every
// point is): no more than the lowest and highest of each column would keep.
inline bool drawnWhole(int count, int columns)
{
    return columns <= 0 || count <= 2 * columns + 2;
}

// Whether plotPoints(values, columns) leaves points out.
bool thinnedFor(const ReportValues &values, int columns);

// Where the energy line of the chart of `values`' kind is at x (a cycle, or a time in
// ps), from all values, straight between two neighbouring points; nothing outside
// the line or for PlotKind::None.
std::optional<double> energyAt(const ReportValues &values, double x);

// The points that draw the same line as the `count` points pointAt(0) …
// pointAt(count - 1) on a plot `columns` pixels wide: the first and the last point,
// and in between for each column its lowest and highest point in their order, so at
// most 2 × columns + 2. Each column's line then spans what all its points span.
// Points are expected in rising x; a point whose x goes back starts a new column run,
// so any order still draws every point's column. Up to 2 × columns + 2 points, and
// columns <= 0, give every point.
template <typename PointAt>
QVector<QPointF> decimated(int count, const PointAt &pointAt, int columns)
{
    QVector<QPointF> kept;
    if (drawnWhole(count, columns)) {
        kept.reserve(count);
        for (int i = 0; i < count; ++i)
            kept.append(pointAt(i));
        return kept;
    }
    const QPointF first = pointAt(0), last = pointAt(count - 1);
    const double width = last.x() - first.x();
    const double perColumn = width > 0 ? columns / width : 0;

    kept.reserve(2 * columns + 2);
    kept.append(first);
    int column = -1;
    QPointF lowest, highest;
    int lowestAt = 0, highestAt = 0;
    const auto keepColumn = [&] {
        kept.append(lowestAt <= highestAt ? lowest : highest);
        if (highestAt != lowestAt)
            kept.append(lowestAt <= highestAt ? highest : lowest);
    };
    for (int i = 1; i < count - 1; ++i) {
        const QPointF point = pointAt(i);
        const int at = std::clamp(int((point.x() - first.x()) * perColumn), 0, columns - 1);
        if (at != column) {
            if (column >= 0)
                keepColumn();
            column = at;
            lowest = highest = point;
            lowestAt = highestAt = i;
        } else if (point.y() < lowest.y()) {
            lowest = point;
            lowestAt = i;
        } else if (point.y() > highest.y()) {
            highest = point;
            highestAt = i;
        }
    }
    if (column >= 0)
        keepColumn();
    kept.append(last);
    return kept;
}

inline QVector<QPointF> decimated(const QVector<QPointF> &points, int columns)
{
    return decimated(
        points.size(), [&points](int i) { return points[i]; }, columns);
}
