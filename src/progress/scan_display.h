// What a relaxed scan's tab says and draws of its profile (scan_profile.h), as plain
// values: the line that says what the frames are, how far a running scan has come,
// the titles of the measured coordinates, ΔE in bands of colour for the map of a scan
// of two coordinates, and which point a click was near. xtb 6.5.1 takes two scans one
// after the other or both at once, never over a grid: the frames lie on one or two
// lines through the plane of the two coordinates, and the map shows them where they
// were measured, without filling the plane between them.
#pragma once

#include "constraints/scan_profile.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <optional>

// "dihedral 1,2,3,4 measured (°)", "distance 1,2 measured (Å)".
QString measuredTitle(const InternalCoordinate &coordinate);

// What the frames are, and what they are drawn against:
//   "13 frames: dihedral 1,2,3,4 asked from 0.00° to 360.00°. ΔE is drawn against the
//   dihedral measured in each frame."
// and for two coordinates one after the other or both at once, which frames move
// which, where the other is held, and that they are no grid.
QString scanFramesText(const ScanProfile &profile);

// How far the scan has come. While it runs: "step 5 of 13 · 4 of 13 frames so far",
// `step` as the report last said it (none before the first). Once it has ended: empty
// when every frame is there, else "8 of 13 frames: the scan ended before its last
// step".
QString scanProgressText(const ScanProfile &profile, std::optional<int> step, bool running);

// A range of ΔE on the map's scale, in kcal/mol, and the points in it (indices into
// the profile's points).
struct EnergyBand
{
    double low = 0;
    double high = 0;
    QVector<int> points;

    // "ΔE 0.00–0.99 kcal/mol"
    QString name() const;
};

// ΔE from 0 to the highest in `count` bands of equal width (one when every ΔE is the
// same), lowest first; a point without an energy is in none.
QVector<EnergyBand> energyBands(const ScanProfile &profile, int count);

// The point nearest `at` on a plot where one pixel is `perPixel` along x and y, in
// pixels; -1 when none is within `reach` pixels.
int pointNear(const QVector<QPointF> &points, QPointF at, QPointF perPixel, double reach);
