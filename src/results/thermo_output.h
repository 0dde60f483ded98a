// What `xtb thermo` prints to its standard output, read as plain values: the
// thermochemistry table of every temperature asked for and the zero-point energy,
// both from the frequencies of a stored Hessian. The corrections are relative to a
// total energy of 0: the job's report gives the energy they are added to.
#pragma once

#include "common/result.h"
#include "report_values.h"

#include <QByteArray>
#include <QVector>

struct ThermoOutput
{
    QVector<ThermoRow> rows;    // in the order of the temperatures asked for
    double zeroPointEnergy = 0; // Eh
};

// The table and the zero-point energy; the line that says what is missing when the
// output lacks either, or xtb's own error when it printed one.
Result<ThermoOutput> readThermoOutput(const QByteArray &printed);
