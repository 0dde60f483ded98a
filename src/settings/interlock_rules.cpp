/*
 * Answers each question by comparing a text with fixed names, so an empty text or a reworded
 * selector item yields false.
 */
#include "interlock_rules.h"

bool mdSettingsUsableFor(const QString &task)
{
    return task == QLatin1String("MD simulation");
}

bool optimizationDetailsUsableFor(const QString &task)
{
    return task == QLatin1String("Geometrical optimization") ||
           task == QLatin1String("Optimization + Frequencies");
}

bool spinPolarizationUsableFor(const QString &method)
{
    return method == QLatin1String("GFN1-xTB") || method == QLatin1String("GFN2-xTB");
}
