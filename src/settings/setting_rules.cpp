#include "setting_rules.h"

bool isOptimizationTask(const QString &task)
{
    return task == QLatin1String("Geometrical optimization") ||
           task == QLatin1String("Optimization + Frequencies");
}

bool isMdTask(const QString &task)
{
    return task == QLatin1String("MD simulation");
}

bool hasSpinPolarization(const QString &method)
{
    return method == QLatin1String("GFN1-xTB") || method == QLatin1String("GFN2-xTB");
}
