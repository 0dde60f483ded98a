// Which of a study's structures is lowest, by how much, and how populated at a
// temperature: energies relative to the lowest, and Boltzmann weights.
#pragma once

#include "common/units.h"

#include <QVector>

#include <optional>

// One job as the comparison sees it: whether it counts (it ended and its results can
// be used), and its total energy and free energy in Eh where its report gives them.
struct EnergyInput
{
    bool counts = false;
    std::optional<double> energy;
    std::optional<double> freeEnergy;
};

struct RelativeEnergies
{
    // kcal/mol above the lowest of the jobs that count; none for a job that does not
    // count or lacks the energy.
    QVector<std::optional<double>> deltaE;
    QVector<std::optional<double>> deltaG;
    // Percent, adding up to 100 over the jobs that count.
    QVector<std::optional<double>> weight;
    // The weights come from free energies: every job that counts has one.
    bool weightsFromFreeEnergy = false;
};

// Weights w_i = exp(-d_i/RT) / sum_j exp(-d_j/RT) over the jobs that count, with d the
// free energy where every one of them has it, else the energy. The temperature is
// in K and must be above 0.
RelativeEnergies relativeEnergies(const QVector<EnergyInput> &jobs, double temperature);
