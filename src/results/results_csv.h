// Progress of a job as CSV for a spreadsheet or a plotting script: a header row,
// then one row per optimization cycle or MD step, numbers with every digit needed to
// give back the value read (shortest round-trip form, "-11.3918672", "-1.952541e-06").
// Rows end with LF; the text is ASCII.
#pragma once

#include "report_values.h"

#include <QByteArray>
#include <QVector>

// A number of a row: the shortest form that reads back as the same value.
QByteArray csvNumber(double value);

// "cycle,energy (Eh),change (Eh),gradient norm (Eh/bohr)"
QByteArray optimizationCsv(const QVector<OptimizationCycle> &cycles);

// "step,time (ps),mean Epot (Eh),Ekin (Eh),T (K),Etot (Eh)": the potential energy
// is xtb's running mean, T the temperature at the step.
QByteArray dynamicsCsv(const QVector<MdStep> &steps);
