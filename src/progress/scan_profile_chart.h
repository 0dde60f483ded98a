// The chart of a relaxed scan ("scanProfileChart"). For one scanned coordinate: ΔE in
// kcal/mol above the lowest frame against the coordinate as measured in each frame, a
// line through the frames in their order with a dot on each. For two: a map of the
// frames at their two measured coordinates, each dot in the colour of its band of ΔE
// (scan_display.h; the legend names the bands), joined in their order by a thin line,
// which shows the one or two lines xtb went along. A long scan's line is drawn a few
// points per pixel column (plot_points.h) and its dots left out where they would run
// together. A red dot marks the frame the geometry window shows, and a click near a
// frame's dot says which it was.
#pragma once

#include "constraints/scan_profile.h"

#include <QtCharts/QChartView>

#include <optional>

namespace QtCharts {
class QLineSeries;
class QScatterSeries;
class QValueAxis;
} // namespace QtCharts

class ScanProfileChart : public QtCharts::QChartView
{
    Q_OBJECT
  public:
    explicit ScanProfileChart(QWidget *parent = nullptr);

    // Draws the profile; the mark stays on its frame where the profile has it.
    void setProfile(const ScanProfile &shown);
    // Where point i of the profile is drawn, in the axes' values; none for a point the
    // chart does not draw (one without an energy, on the profile of one coordinate).
    std::optional<QPointF> placeOf(int point) const;
    // Marks point i in red; -1 takes the mark away.
    void markPoint(int point);
    int markedPoint() const { return marked; }

  signals:
    // The left button was pressed within a few pixels of point i's place.
    void pointClicked(int point);

  protected:
    void mousePressEvent(QMouseEvent *event) override;

  private:
    void setUpFor(int coordinates);
    void drawLine();
    void drawMark();

    ScanProfile profile;
    QVector<QPointF> places; // of the points drawn, in their order
    QVector<int> placed;     // the point of each place
    int marked = -1;
    int shownCoordinates = 0;
    int drawnColumns = 0;

    QtCharts::QLineSeries *pathSeries = nullptr;
    QtCharts::QScatterSeries *markSeries = nullptr;
    QtCharts::QValueAxis *xAxis = nullptr;
    QtCharts::QValueAxis *yAxis = nullptr;
};
