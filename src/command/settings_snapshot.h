// What "Load settings" reads from the window, as plain values: selectors as the
// text of their current item, fields as their text, check boxes as their checked
// state. Enabled states are never read. The member defaults are the window's own.
#pragma once

#include <QString>

struct SettingsSnapshot
{
    // General settings.
    QString task = QStringLiteral("Single Point Energy calculations");
    QString method = QStringLiteral("GFN2-xTB");
    bool spinPolarization = false;
    QString charge = QStringLiteral("0");
    QString unpairedElectrons = QStringLiteral("0");
    bool useSolvent = false;
    QString solventModel = QStringLiteral("Analytical Linearized Poisson-Boltzmann (ALPB)");
    QString solvent = QStringLiteral("Water");
    QString cpus;

    // QM settings: SCC and file generation.
    bool gradients = false;
    QString accuracy = QStringLiteral("1");
    QString iterations = QStringLiteral("250");
    QString electronicTemperature = QStringLiteral("300");
    bool densityCube = false;
    QString cubeStep = QStringLiteral("0.2");
    bool molden = false;
    bool espAndCosmo = false;
    bool spinDensityCube = false;

    // QM settings: optimization details.
    QString optimizer = QStringLiteral("ANCopt");
    QString optimizationLevel = QStringLiteral("normal");
    QString cycles = QStringLiteral("200");
    bool fix = false;
    QString fixKind = QStringLiteral("atoms");
    bool constrain = false;
    QString constraintKind = QStringLiteral("atoms & elements");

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
    QString mdPreOptimization = QStringLiteral("No");
    QString temperature = QStringLiteral("298.15");
    QString restart = QStringLiteral("false");
    QString time = QStringLiteral("1000");
    QString hydrogenMass = QStringLiteral("4");
    QString dump = QStringLiteral("1000");
    QString mdAccuracy = QStringLiteral("2.0");
    QString step = QStringLiteral("2");
    QString shake = QStringLiteral("All bonds");
    QString nvt = QStringLiteral("true");
    QString writeVelocities = QStringLiteral("false");
    bool mdConstrain = false;
    QString mdConstraintKind = QStringLiteral("atoms");
    bool confine = false;
    QString confinementShape = QStringLiteral("sphere");

    // Input/output.
    QString selectedStructure;
    QString jobName = QStringLiteral("job_1");
};
