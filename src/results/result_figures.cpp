/*
 * Condenses a report into figures for job lists, leaving a figure empty where the report gives
 * none.
 */
#include "result_figures.h"

ResultFigures resultFigures(const ReportValues &report)
{
    ResultFigures figures;
    figures.energy = report.totalEnergy;
    figures.gap = report.homoLumoGap;
    figures.freeEnergy = report.totalFreeEnergy;
    if (report.convergedAfter) {
        figures.cycles = report.convergedAfter;
        figures.converged = true;
    } else if (report.failedToConvergeIn) {
        figures.cycles = report.failedToConvergeIn;
        figures.converged = false;
    } else if (!report.cycles.isEmpty()) {
        // Neither outcome has been printed, so converged stays empty.
        figures.cycles = report.cycles.last().cycle;
    }
    // Keeps "no frequencies" (empty) apart from "none imaginary" (0).
    if (report.hasFrequencies())
        figures.imaginaryCount = report.imaginaryFrequencies;
    return figures;
}
