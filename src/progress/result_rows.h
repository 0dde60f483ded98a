// The rows of a progress window's results table: quantity, value and unit for each
// figure the report gives so far (final energy, gap, dipole, cycles, imaginary
// frequencies, ZPE, H, G, wall time), in a fixed order. Values are written with every
// digit xtb printed.
#pragma once

#include "results/report_values.h"

#include <QString>
#include <QVector>

struct ResultRow
{
    QString quantity;
    QString value;
    QString unit;

    friend bool operator==(const ResultRow &a, const ResultRow &b)
    {
        return a.quantity == b.quantity && a.value == b.value && a.unit == b.unit;
    }
};

// After a dynamics the energy, gap and dipole xtb prints belong to the starting
// geometry, and their rows say so; the dynamics adds its averages.
QVector<ResultRow> resultRows(const ReportValues &values);
