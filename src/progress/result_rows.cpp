/*
 * Turns the values of a report into table rows, appended in the order they are to be shown.
 * Optional figures that are absent leave no row, so the same function serves a report that is
 * still growing and a finished one.
 */
#include "result_rows.h"

#include <QLocale>

#include <optional>

namespace {

QString number(double value)
{
    // Gives the shortest text that reads back as the same double: 298.15 stays "298.15", with no
    // rounding to a fixed number of digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

class Rows
{
  public:
    // Drops an absent value, and passes a present one on as text to the overload below.
    void add(const QString &quantity, const std::optional<double> &value, const char *unit)
    {
        if (value)
            add(quantity, number(*value), unit);
    }
    void add(const QString &quantity, const QString &value, const char *unit = "")
    {
        rows.append({quantity, value, QString::fromUtf8(unit)});
    }
    QVector<ResultRow> rows;
};

// Needs a convergence result or at least one cycle, because the last line reads the last cycle;
// resultRows() checks this before calling.
QString cyclesValue(const ReportValues &values)
{
    if (values.convergedAfter)
        return QStringLiteral("%1, converged").arg(*values.convergedAfter);
    if (values.failedToConvergeIn)
        return QStringLiteral("%1, not converged").arg(*values.failedToConvergeIn);
    return QString::number(values.cycles.last().cycle);
}

} // namespace

QVector<ResultRow> resultRows(const ReportValues &values)
{
    Rows rows;
    // Empty without a dynamics, so the labels below can append it in either case.
    const QString atStart =
        values.hasDynamics() ? QStringLiteral(" (starting geometry)") : QString();
    // A dynamics takes precedence: after an optimization followed by a dynamics the label is
    // "Total energy (starting geometry)", not "Final energy".
    rows.add((values.hasOptimization() && !values.hasDynamics() ? QStringLiteral("Final energy")
                                                                : QStringLiteral("Total energy")) +
                 atStart,
             values.totalEnergy, "Eh");
    rows.add(QStringLiteral("HOMO-LUMO gap") + atStart, values.homoLumoGap, "eV");
    rows.add(QStringLiteral("Dipole") + atStart, values.dipole, "Debye");
    rows.add(QStringLiteral("Gsolv"), values.gsolv, "Eh");
    if (values.convergedAfter || values.failedToConvergeIn || !values.cycles.isEmpty())
        rows.add(QStringLiteral("Optimization cycles"), cyclesValue(values));
    if (values.hasDynamics()) {
        // xtb prints no progress line for the last step: the set-up says how far it went,
        // unless xtb broke the run off.
        if (values.mdFinished && !values.mdUnstable)
            rows.add(QStringLiteral("MD time"), values.md.time, "ps");
        else if (!values.mdSteps.isEmpty())
            rows.add(QStringLiteral("MD time reached"), values.mdSteps.last().time, "ps");
        rows.add(QStringLiteral("Average Etot"), values.mdAverages.etot, "Eh");
        rows.add(QStringLiteral("Average T"), values.mdAverages.temperature, "K");
    }
    if (values.hasFrequencies()) {
        // A count of 0 gets its row too, since it is a result once there are frequencies.
        rows.add(QStringLiteral("Imaginary frequencies"),
                 QString::number(values.imaginaryFrequencies));
        if (values.hessianAtNonStationaryGeometry)
            rows.add(QStringLiteral("Hessian"),
                     QStringLiteral("at a geometry that is not fully optimized"));
    }
    rows.add(QStringLiteral("Zero-point energy"), values.zeroPointEnergy, "Eh");
    // With 298.15 the label becomes "Total enthalpy H at 298.15 K"; without a temperature the rows
    // keep their plain labels.
    const QString atTemperature =
        values.thermoTemperature ? QStringLiteral(" at %1 K").arg(number(*values.thermoTemperature))
                                 : QString();
    rows.add(QStringLiteral("Total enthalpy H") + atTemperature, values.totalEnthalpy, "Eh");
    rows.add(QStringLiteral("Total free energy G") + atTemperature, values.totalFreeEnergy, "Eh");
    rows.add(QStringLiteral("Wall time"), values.wallTime, "s");
    return rows.rows;
}
