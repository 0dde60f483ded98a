// The chart of a progress window ("energyChart"): an optimization's total energy
// against the cycle with the gradient norm on a second, logarithmic axis, or a
// dynamics' Etot and T against the time in ps. It draws at most a few points per
// pixel column of its plot area (plot_points.h), again whenever that width changes,
// so a refresh costs about the same for a short run and for a run of 100,000 steps.
// Its axes keep round ranges that change only when the values outgrow them: a label
// laid out anew at every refresh would cost more than the lines.
#pragma once

#include "plot_points.h"

#include <QtCharts/QChartView>

#include <functional>

namespace QtCharts {
class QAbstractAxis;
class QLineSeries;
} // namespace QtCharts

class EnergyChart : public QtCharts::QChartView
{
  public:
    // `values` gives what the chart is to draw; it is read at each redraw.
    explicit EnergyChart(std::function<const ReportValues &()> values, QWidget *parent = nullptr);

    // Draws the values as they are now; hides the chart when they have nothing to
    // draw (PlotKind::None).
    void redraw();

  private:
    void setUpFor(PlotKind kind);
    int columns() const;

    std::function<const ReportValues &()> values;
    PlotKind shownKind = PlotKind::None;
    int drawnColumns = 0;
    QtCharts::QLineSeries *energySeries = nullptr;
    QtCharts::QLineSeries *secondSeries = nullptr;
    QtCharts::QAbstractAxis *timeAxis = nullptr;
    QtCharts::QAbstractAxis *energyAxis = nullptr;
    QtCharts::QAbstractAxis *secondAxis = nullptr;
};
