#include "thermo_output.h"

#include "report_reader.h"

Result<ThermoOutput> readThermoOutput(const QByteArray &printed)
{
    // xtb thermo prints its table and summary the way a frequency job's report does.
    ReportReader reader;
    reader.feed(printed);
    reader.feed("\n"); // a last line without its line feed
    const ReportValues &values = reader.values();
    if (const ReportMessage *error = values.error())
        return QStringLiteral("xtb error: ") +
               (error->rootCause.isEmpty() ? error->headline : error->rootCause);
    if (values.thermoRows.isEmpty())
        return QStringLiteral("xtb thermo printed no thermochemistry table");
    if (!values.zeroPointEnergy)
        return QStringLiteral("xtb thermo printed no zero-point energy");
    return ThermoOutput{values.thermoRows, *values.zeroPointEnergy};
}
