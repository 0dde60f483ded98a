// The chart of a frequency job's IR spectrum ("irSpectrumChart"): a stick per real
// vibration at its scaled wavenumber, as tall as its IR intensity (km/mol, left axis);
// the broadened curve (ir_spectrum.h) and an experimental spectrum laid over it, both
// from 0 to 1 at their highest (right axis); the wavenumber axis running from high to
// low, as IR spectra are read. Like the energy chart it draws a few points per pixel
// column, again when the plot's width changes, so a job of thousands of modes redraws
// as quickly as a small one. A click near a stick says which stick it was, and one
// stick can be marked in red: the mode selected.
#pragma once

#include "ir_spectrum.h"

#include <QtCharts/QChartView>

namespace QtCharts {
class QLineSeries;
class QValueAxis;
} // namespace QtCharts

class IrSpectrumChart : public QtCharts::QChartView
{
    Q_OBJECT
  public:
    explicit IrSpectrumChart(QWidget *parent = nullptr);

    // The sticks, in rising wavenumber; the mark goes.
    void setSticks(const QVector<IrStick> &shown);
    const QVector<IrStick> &sticks() const { return shownSticks; }
    void setBroadening(const Broadening &chosen);
    const Broadening &broadening() const { return shownBroadening; }
    // The experimental spectrum, in rising wavenumber and from 0 to 1, named so in the
    // legend; no points take it away.
    void setOverlay(const QVector<QPointF> &points, const QString &name);
    bool hasOverlay() const { return !overlay.isEmpty(); }
    // Marks stick i of sticks() in red; -1 takes the mark away.
    void markStick(int i);
    int markedStick() const { return marked; }

    // The wavenumbers the axis spans: from 0, or below where the overlay starts there,
    // to 4000 cm⁻¹ or beyond the highest band or the overlay's end, in whole steps.
    double axisLow() const { return low; }
    double axisHigh() const { return high; }

  signals:
    // The left button was pressed within a few pixels of stick i.
    void stickClicked(int i);

  protected:
    void mousePressEvent(QMouseEvent *event) override;

  private:
    void redraw();
    void placeAxes();
    void drawOverlay();
    void drawMark();

    QVector<IrStick> shownSticks;
    Broadening shownBroadening;
    QVector<QPointF> overlay;
    int marked = -1;
    int drawnColumns = 0;
    double low = 0;
    double high = 4000;

    QtCharts::QLineSeries *curveSeries;
    QtCharts::QLineSeries *stickSeries;
    QtCharts::QLineSeries *overlaySeries;
    QtCharts::QLineSeries *markSeries;
    QtCharts::QValueAxis *wavenumberAxis;
    QtCharts::QValueAxis *intensityAxis;
    QtCharts::QValueAxis *normalisedAxis;
};
