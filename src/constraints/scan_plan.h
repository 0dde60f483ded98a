// The frames of a relaxed scan in the order xtb writes them to xtbscan.log, and what
// xtb asked of each: the target of every constraint while that frame was optimized.
//
// xtb first optimizes with the constraints at their targets, which writes no frame,
// then takes one optimization per step, each a frame. A sequential scan goes through its scans one
// after another; a scan's coordinate keeps its last value once its steps are done, and one whose
// turn has not come is at its target. A concerted scan moves all at once, step for step. Frames are
// computed when asked for, so no number of steps claims memory.
#pragma once

#include "common/result.h"
#include "constraint_set.h"

#include <QString>
#include <QVector>

// The targets xtb takes for the constraints when it reads them: the set's own, and for
// "auto" the value measured in the structure it was given (dihedrals signed). The line
// that says why not when a constraint names an atom the structure does not have.
Result<QVector<double>> startTargets(const ConstraintSet &set, const QVector<Position> &start);

class ScanPlan
{
  public:
    // `targetsAtStart`: startTargets() of the same set.
    ScanPlan(const ConstraintSet &asked, QVector<double> targetsAtStart);

    // Frames the scan writes: the sum of the scans' steps, or for a concerted scan the
    // steps of one; 0 without a scan.
    qint64 frameCount() const { return frames; }
    // Every constraint's target at frame i (from 0, below frameCount()), in Å or degrees.
    QVector<double> targetsAt(qint64 frame) const;

  private:
    ConstraintSet set;
    QVector<double> targets;
    qint64 frames = 0;
};

// The step of a running scan as the progress window says it: "step 3 of 13".
QString scanStepText(int step, qint64 steps);
