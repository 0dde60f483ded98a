// The chart of a progress window ("energyChart"): an optimization's total energy
// against the cycle with the gradient norm on a second, logarithmic axis, or a
// dynamics' Etot and T against the time in ps. It draws at most a few points per
// pixel column of its plot area (plot_points.h), again when the plot grows wider, so
// a refresh costs about the same for a short run and for a run of 100,000 steps. A
// long run is thinned off the GUI thread: the lines receive only what they draw.
// Its axes keep round ranges that change only when the values outgrow them: a label
// laid out anew at every refresh would cost more than the lines. A marker on the
// energy line shows where the geometry shown beside it sits, and a click in the plot
// says where it was, so that the geometry window can show that frame.
#pragma once

#include "plot_points.h"

#include <QThread>
#include <QtCharts/QChartView>

#include <functional>
#include <optional>

namespace QtCharts {
class QAbstractAxis;
class QLineSeries;
class QScatterSeries;
} // namespace QtCharts

class EnergyChart : public QtCharts::QChartView
{
    Q_OBJECT
  public:
    // `values` gives what the chart is to draw; it is read at each redraw.
    explicit EnergyChart(std::function<const ReportValues &()> values, QWidget *parent = nullptr);
    // Waits for a thinning under way.
    ~EnergyChart() override;

    // Draws the values as they are now; hides the chart when they have nothing to
    // draw (PlotKind::None). A run longer than the chart can draw whole shows once it
    // has been thinned, off the GUI thread, unless another redraw comes first.
    void redraw();

    // Puts the marker on the energy line at x (a cycle, or a time in ps); none hides it.
    void markAt(std::optional<double> x);
    // The marker's point; none while it is hidden.
    std::optional<QPointF> marker() const;

  signals:
    // The left button was pressed in the plot, at x in the time axis' units.
    void clickedAt(double x);

  protected:
    void mousePressEvent(QMouseEvent *event) override;

  private:
    void setUpFor(PlotKind kind);
    void draw(const PlotPoints &points);
    void placeMarker();

    std::function<const ReportValues &()> values;
    PlotKind shownKind = PlotKind::None;
    int drawnColumns = 0;
    QtCharts::QLineSeries *energySeries = nullptr;
    QtCharts::QLineSeries *secondSeries = nullptr;
    QtCharts::QScatterSeries *markerSeries = nullptr;
    std::optional<double> markedX;
    QtCharts::QAbstractAxis *timeAxis = nullptr;
    QtCharts::QAbstractAxis *energyAxis = nullptr;
    QtCharts::QAbstractAxis *secondAxis = nullptr;
    // Redraws asked for so far: the points of any but the last are not drawn.
    quint64 redraws = 0;
    // The thread that thins the points of long runs, one run after the other, and the
    // object there that a thinning is handed to. A thinning touches nothing of the
    // chart but to hand its points back, queued.
    QThread thinning;
    QObject *thinner;
};
