/*
 * Finds the first error among a report's messages and compares two sets of report values field by
 * field, changing neither.
 */
#include "report_values.h"

// The pointer leads into `messages` itself, so it holds only until that list changes or these
// values are destroyed. The block may still lack its causes while `complete` is false.
const ReportMessage *ReportValues::error() const
{
    // Messages stand in report order, so a warning followed by two errors gives the second entry.
    // The loop variable must stay a reference, or the address returned would be that of a dead
    // copy.
    for (const ReportMessage &message : messages)
        if (message.kind == ReportMessage::Error)
            return &message;
    return nullptr;
}

// A field added to ReportValues must be added here too, or a change in it goes unnoticed.
bool operator==(const ReportValues &a, const ReportValues &b)
{
    // Numbers are compared exactly, without tolerance. As `lines` counts too, one more line read
    // makes values unequal, even a blank one.
    return a.version == b.version && a.startedAt == b.startedAt && a.programCall == b.programCall &&
           a.method == b.method && a.electrons == b.electrons && a.restarted == b.restarted &&
           a.solvationModel == b.solvationModel && a.solvent == b.solvent &&
           a.optimizationLevel == b.optimizationLevel &&
           a.maxOptimizationCycles == b.maxOptimizationCycles && a.md == b.md &&
           a.cycles == b.cycles && a.mdSteps == b.mdSteps && a.convergedAfter == b.convergedAfter &&
           a.failedToConvergeIn == b.failedToConvergeIn && a.sccFailedWithin == b.sccFailedWithin &&
           a.mdAverages == b.mdAverages && a.mdFinished == b.mdFinished &&
           a.mdUnstable == b.mdUnstable && a.scanStep == b.scanStep &&
           a.totalEnergy == b.totalEnergy && a.gradientNorm == b.gradientNorm &&
           a.homoLumoGap == b.homoLumoGap && a.dipole == b.dipole && a.gsolv == b.gsolv &&
           a.totalCharge == b.totalCharge && a.orbitals == b.orbitals && a.homo == b.homo &&
           a.lumo == b.lumo && a.dipoleVector == b.dipoleVector && a.frequencies == b.frequencies &&
           a.imaginaryFrequencies == b.imaginaryFrequencies &&
           a.hessianAtNonStationaryGeometry == b.hessianAtNonStationaryGeometry &&
           a.significantImaginaryFrequencies == b.significantImaginaryFrequencies &&
           a.thermoRows == b.thermoRows && a.thermoTemperature == b.thermoTemperature &&
           a.zeroPointEnergy == b.zeroPointEnergy && a.totalEnthalpy == b.totalEnthalpy &&
           a.totalFreeEnergy == b.totalFreeEnergy && a.wallTime == b.wallTime &&
           a.messages == b.messages && a.finished == b.finished && a.finishedAt == b.finishedAt &&
           a.lines == b.lines;
}
