// The normal modes of a frequency job as the structure view lists and animates them:
// imaginary modes first and marked, and the atom places of one step of a mode's
// oscillation.
#pragma once

#include "results/molecule.h"

#include <QString>
#include <QVector>

// Indexes into modes in the order the list shows them: the imaginary modes first,
// the most imaginary first, then the others from low to high wavenumber.
QVector<int> modeListOrder(const QVector<NormalMode> &modes);

bool isImaginary(const NormalMode &mode);

// "207.95i cm⁻¹ (imaginary) · IR 0.34 km/mol", "309.01 cm⁻¹ · IR 164.54 km/mol".
QString modeText(const NormalMode &mode);

// One oscillation along a mode, in a fixed number of steps: the atoms move by
// sin(phase) times the mode's displacements, scaled so that the atom that moves
// most goes largestShift Å either way.
class ModeAnimation
{
  public:
    static constexpr int stepsPerPeriod = 20; // one oscillation a second at 20 steps a second
    static constexpr double largestShift = 0.3;

    // Displacements are per atom, as many as places; a mode that does not fit the
    // places, or that does not move any atom, leaves them where they are.
    ModeAnimation(const QVector<Position> &equilibrium, const QVector<Position> &displacements);

    // The places at a step of the oscillation; step 0 is the equilibrium.
    QVector<Position> placesAt(int step) const;

  private:
    QVector<Position> equilibrium;
    QVector<Position> shifts; // the displacements scaled to largestShift; empty when still
};
