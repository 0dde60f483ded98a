// The few figures that say what a job gave, kept with the job (and in the job
// history) so that a list of jobs can show and sort them without reading reports.
#pragma once

#include "report_values.h"

#include <optional>

struct ResultFigures
{
    std::optional<double> energy;      // Eh, the last total energy the report gives
    std::optional<double> gap;         // eV, HOMO-LUMO
    std::optional<int> cycles;         // optimization cycles, converged or not
    std::optional<bool> converged;     // for an optimization
    std::optional<int> imaginaryCount; // for a frequency job
    std::optional<double> freeEnergy;  // Eh, E + G(T)

    friend bool operator==(const ResultFigures &a, const ResultFigures &b)
    {
        return a.energy == b.energy && a.gap == b.gap && a.cycles == b.cycles &&
               a.converged == b.converged && a.imaginaryCount == b.imaginaryCount &&
               a.freeEnergy == b.freeEnergy;
    }
};

ResultFigures resultFigures(const ReportValues &report);
