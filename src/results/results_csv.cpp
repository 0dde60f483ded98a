/*
 * Both tables are built alike: a fixed header, then row() writes the whole number first and the
 * doubles after it, so the order of the braced values must match the header's columns.
 */
#include "results_csv.h"

#include <QLocale>

#include <initializer_list>

namespace {

QByteArray row(int first, std::initializer_list<double> values)
{
    QByteArray text = QByteArray::number(first);
    for (const double value : values)
        text += ',' + csvNumber(value);
    return text + '\n';
}

} // namespace

QByteArray csvNumber(double value)
{
    // QByteArray::number() ignores the user's locale: a decimal comma would split a value into two
    // columns.
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray optimizationCsv(const QVector<OptimizationCycle> &cycles)
{
    QByteArray text = "cycle,energy (Eh),change (Eh),gradient norm (Eh/bohr)\n";
    for (const OptimizationCycle &cycle : cycles)
        text += row(cycle.cycle, {cycle.energy, cycle.change, cycle.gradientNorm});
    return text;
}

QByteArray dynamicsCsv(const QVector<MdStep> &steps)
{
    QByteArray text = "step,time (ps),mean Epot (Eh),Ekin (Eh),T (K),Etot (Eh)\n";
    for (const MdStep &step : steps)
        text += row(step.step, {step.time, step.meanEpot, step.ekin, step.temperature, step.etot});
    return text;
}
