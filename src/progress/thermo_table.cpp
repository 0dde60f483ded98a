/*
 * Builds thermochemistry lines from the rows of a report or of an xtb thermo run, and writes them
 * as CSV. Both sources go through linesOf(), which puts the corrections on the total energy;
 * computed lines then get their scale factor and rotor cutoff. Whether the scale factor is set
 * decides later what the CSV's "from" column says.
 */
#include "thermo_table.h"

#include <QLocale>

namespace {

QVector<ThermoLine> linesOf(double totalEnergy, double zeroPointEnergy,
                            const QVector<ThermoRow> &rows)
{
    QVector<ThermoLine> lines;
    for (const ThermoRow &row : rows) {
        ThermoLine line;
        line.temperature = row.temperature;
        line.zeroPointEnergy = zeroPointEnergy;
        // H and G become totals, while T·S and the correction stay as printed: E = -5.070 and G(T)
        // = 0.010 give G = -5.060 and G − E = 0.010.
        line.enthalpy = totalEnergy + row.enthalpy;
        line.entropyTerm = row.entropyTerm;
        line.freeEnergy = totalEnergy + row.freeEnergy;
        line.freeEnergyCorrection = row.freeEnergy;
        lines.append(line);
    }
    return lines;
}

QByteArray csvNumber(const std::optional<double> &value)
{
    // A missing value gives an empty field, so a report line ends in "report,," and still has the
    // header's nine columns.
    return value ? QByteArray::number(*value, 'g', QLocale::FloatingPointShortest) : QByteArray();
}

} // namespace

QVector<ThermoLine> reportThermoLines(const ReportValues &report)
{
    if (!report.totalEnergy || !report.zeroPointEnergy)
        return {};
    return linesOf(*report.totalEnergy, *report.zeroPointEnergy, report.thermoRows);
}

QVector<ThermoLine> computedThermoLines(double totalEnergy, const ThermoOutput &output,
                                        const ThermoSettings &settings)
{
    QVector<ThermoLine> lines = linesOf(totalEnergy, output.zeroPointEnergy, output.rows);
    for (ThermoLine &line : lines) {
        line.scaleFactor = settings.scaleFactor;
        line.rotorCutoff = settings.rotorCutoff;
    }
    return lines;
}

QByteArray thermoCsv(const QVector<ThermoLine> &lines)
{
    QByteArray text = "T (K),ZPE (Eh),H (Eh),T*S (Eh),G (Eh),G-E (Eh),from,scale factor,"
                      "rotor cutoff (cm-1)\n";
    for (const ThermoLine &line : lines) {
        for (const double value : {line.temperature, line.zeroPointEnergy, line.enthalpy,
                                   line.entropyTerm, line.freeEnergy, line.freeEnergyCorrection})
            text += csvNumber(value) + ',';
        text += (line.scaleFactor ? "xtb thermo," : "report,") + csvNumber(line.scaleFactor) + ',' +
                csvNumber(line.rotorCutoff) + '\n';
    }
    return text;
}
