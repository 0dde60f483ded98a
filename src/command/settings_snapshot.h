// What "Load settings" reads from the window, as plain values: each selector's current
// item mapped to the value it stands for (settings/setting_items.h), fields as their
// text, check boxes as their checked state. Enabled states are never read. The member
// defaults are the window's own.
#pragma once

#include "settings/setting_items.h"

#include <QString>

struct SettingsSnapshot
{
    // General settings.
    Task task = choices::tasks.defaultValue();
    Method method = choices::methods.defaultValue();
    bool spinPolarization = false;
    int charge = choices::charges.defaultValue();
    int unpairedElectrons = choices::initialUnpairedElectrons.defaultValue();
    bool useSolvent = false;
    SolventModel solventModel = choices::solventModels.defaultValue();
    QString solvent = fromView(choices::solvents.defaultValue()); // xtb's name
    QString cpus;

    // QM settings: SCC and file generation.
    bool gradients = false;
    QString accuracy = fieldDefaults::accuracy;
    QString iterations = fieldDefaults::iterations;
    QString electronicTemperature = fieldDefaults::electronicTemperature;
    bool densityCube = false;
    QString cubeStep = fieldDefaults::cubeStep;
    bool molden = false;
    bool espAndCosmo = false;
    bool spinDensityCube = false;

    // QM settings: optimization details.
    Optimizer optimizer = choices::optimizers.defaultValue();
    QString optimizationLevel = fromView(choices::optimizationLevels.defaultValue()); // xtb's
    QString cycles = fieldDefaults::cycles;
    bool fix = false;
    FixKind fixKind = choices::fixKinds.defaultValue();
    bool constrain = false;
    ConstraintKind constraintKind = choices::constraintKinds.defaultValue();

    // QM settings: properties.
    bool ionizationPotential = false;
    bool electronAffinity = false;
    bool electrophilicity = false;
    bool fukuiIndexes = false;
    bool espCharges = false;
    bool dipoleMoments = false;
    bool mullikenPopulation = false;
    bool shiftToCenterOfMass = false;
    bool wibergBondOrder = false;
    bool localizedOrbitals = false;
    bool fodCalculation = false;
    bool spinPopulation = false;

    // MD settings.
    bool mdPreOptimization = choices::mdPreOptimization.defaultValue();
    QString temperature = fieldDefaults::temperature;
    bool restart = choices::restart.defaultValue();
    QString time = fieldDefaults::time;
    QString hydrogenMass = fieldDefaults::hydrogenMass;
    QString dump = fieldDefaults::dump;
    QString mdAccuracy = fieldDefaults::mdAccuracy;
    QString step = fieldDefaults::step;
    int shake = choices::shakeModes.defaultValue();
    bool nvt = choices::nvt.defaultValue();
    bool writeVelocities = choices::writeVelocities.defaultValue();
    bool mdConstrain = false;
    MdConstraintKind mdConstraintKind = choices::mdConstraintKinds.defaultValue();
    bool confine = false;
    ConfinementShape confinementShape = choices::confinementShapes.defaultValue();

    // Input/output.
    QString selectedStructure;
    QString jobName = fieldDefaults::jobName;
};
