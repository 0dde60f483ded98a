/*
 * Turns the energies of a set of jobs into differences from the lowest and into Boltzmann weights
 * in percent. Energies and free energies pass through the same helper, and one of the two results
 * then feeds the weights. Results keep the input's order and length, with gaps for jobs that do
 * not count or lack a value.
 */
#include "relative_energies.h"

#include <algorithm>
#include <cmath>

namespace {

// kcal/mol above the lowest value among the jobs that count and have one.
QVector<std::optional<double>> aboveLowest(const QVector<EnergyInput> &jobs,
                                           std::optional<double> EnergyInput::*value)
{
    std::optional<double> lowest;
    for (const EnergyInput &job : jobs)
        if (job.counts && job.*value)
            lowest = lowest ? std::min(*lowest, *(job.*value)) : *(job.*value);
    QVector<std::optional<double>> relative(jobs.size());
    // The condition matches the first loop's, so lowest is set wherever it is read.
    for (int i = 0; i < jobs.size(); ++i)
        if (jobs[i].counts && jobs[i].*value)
            relative[i] = (*(jobs[i].*value) - *lowest) * units::kcalPerMolPerHartree;
    return relative;
}

} // namespace

RelativeEnergies relativeEnergies(const QVector<EnergyInput> &jobs, double temperature)
{
    RelativeEnergies result;
    result.deltaE = aboveLowest(jobs, &EnergyInput::energy);
    result.deltaG = aboveLowest(jobs, &EnergyInput::freeEnergy);
    result.weight.resize(jobs.size());

    bool anyCounts = false;
    bool everyHasG = true;
    for (const EnergyInput &job : jobs)
        if (job.counts) {
            anyCounts = true;
            everyHasG = everyHasG && job.freeEnergy.has_value();
        }
    // One counting job without a free energy moves all weights to deltaE, so a sum never mixes the
    // two.
    result.weightsFromFreeEnergy = anyCounts && everyHasG;
    const QVector<std::optional<double>> &basis =
        result.weightsFromFreeEnergy ? result.deltaG : result.deltaE;
    // The negated test also catches NaN; the differences are still returned.
    if (!(temperature > 0))
        return result;

    // Relative to the lowest, the largest term is exp(0) = 1: no overflow, and
    // terms far above only underflow to 0.
    const double rt = units::gasConstant * temperature;
    // Differences of 0 and one rt give terms 1 and 0.368, so weights of 73.1 and 26.9.
    double sum = 0;
    for (const auto &delta : basis)
        if (delta)
            sum += std::exp(-*delta / rt);
    if (sum <= 0)
        return result;
    for (int i = 0; i < basis.size(); ++i)
        if (basis[i])
            result.weight[i] = 100 * std::exp(-*basis[i] / rt) / sum;
    return result;
}
