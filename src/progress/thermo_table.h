// The lines of a frequency job's thermochemistry table, and the table as CSV: the
// report's own temperature first, then those xtb thermo computed from the job's
// Hessian. The corrections xtb prints are added to the job's total energy E: H = E +
// H(T), G = E + G(T).
#pragma once

#include "results/report_values.h"
#include "thermo_run.h"

#include <QByteArray>
#include <QVector>

#include <optional>

struct ThermoLine
{
    double temperature = 0;          // K
    double zeroPointEnergy = 0;      // Eh
    double enthalpy = 0;             // Eh, E + H(T)
    double entropyTerm = 0;          // Eh, T·S
    double freeEnergy = 0;           // Eh, E + G(T)
    double freeEnergyCorrection = 0; // Eh, G(T)
    // What xtb thermo computed the line with; empty for a line of the report.
    std::optional<double> scaleFactor;
    std::optional<double> rotorCutoff; // cm⁻¹

    friend bool operator==(const ThermoLine &a, const ThermoLine &b)
    {
        return a.temperature == b.temperature && a.zeroPointEnergy == b.zeroPointEnergy &&
               a.enthalpy == b.enthalpy && a.entropyTerm == b.entropyTerm &&
               a.freeEnergy == b.freeEnergy && a.freeEnergyCorrection == b.freeEnergyCorrection &&
               a.scaleFactor == b.scaleFactor && a.rotorCutoff == b.rotorCutoff;
    }
};

// The report's table; empty when the report lacks it, its zero-point energy or its
// total energy.
QVector<ThermoLine> reportThermoLines(const ReportValues &report);

// What xtb thermo gave with these settings, on the total energy of the job.
QVector<ThermoLine> computedThermoLines(double totalEnergy, const ThermoOutput &output,
                                        const ThermoSettings &settings);

// "T (K),ZPE (Eh),H (Eh),T*S (Eh),G (Eh),G-E (Eh),from,scale factor,rotor cutoff
// (cm-1)", then a line each, numbers in their shortest round-trip form, "from" being
// "report" or "xtb thermo". ASCII, lines ending with LF.
QByteArray thermoCsv(const QVector<ThermoLine> &lines);
