// What the energy chart of a job draws, from its report values: an optimization's
// total energy and gradient norm per cycle, or a dynamics' Etot and temperature over
// time. A long run has far more points than the chart has pixel columns; drawing the
// first, last, lowest and highest point of each column looks the same as drawing them
// all and keeps a refresh short however long the run. Export takes the values
// themselves, never these points.
#pragma once

#include "results/report_values.h"

#include <QPointF>
#include <QVector>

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

// Every point of the chart of `values`' kind; empty for PlotKind::None.
PlotPoints plotPoints(const ReportValues &values);

// The points that draw the same line as `points` on a chart `columns` pixels wide:
// for each column the first, lowest, highest and last point, in their order, so at
// most 4 × columns. Points are expected in rising x; a point whose x goes back starts
// a new column run, so any order still draws every point's column. Short lists and
// columns <= 0 give the points unchanged.
QVector<QPointF> decimated(const QVector<QPointF> &points, int columns);
