// The rows of a results table as the tests compare them: "quantity=value unit".
#pragma once

#include "progress/result_rows.h"

#include <QStringList>

inline QStringList resultRowTexts(const QVector<ResultRow> &rows)
{
    QStringList texts;
    for (const ResultRow &row : rows)
        texts << (row.quantity + QLatin1Char('=') + row.value + QLatin1Char(' ') + row.unit)
                     .trimmed();
    return texts;
}
