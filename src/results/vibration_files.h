// The files a frequency job writes beside its report: vibspectrum (one row per
// mode: wavenumber, IR intensity, selection rules) and g98.out (the geometry and
// every normal mode with its displacements, in the layout of Gaussian 98 that
// molecule viewers know).
#pragma once

#include "common/result.h"
#include "molecule.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// "    7        a           -207.95         0.33978       YES     YES"
struct SpectrumLine
{
    int mode = 0;           // from 1; the first six (five for a linear molecule) are
                            // translations and rotations at 0.00
    QString symmetry;       // empty where xtb leaves it out
    double wavenumber = 0;  // cm⁻¹; an imaginary mode is negative
    double irIntensity = 0; // km/mol
    bool irActive = false;
    bool ramanActive = false;
};

// The rows between "$vibrational spectrum" and "$end"; an error for a file cut off
// before "$end".
Result<QVector<SpectrumLine>> readVibSpectrum(const QByteArray &bytes);

struct VibrationalModes
{
    Molecule molecule;         // the "Standard orientation", in ångström
    QVector<NormalMode> modes; // the vibrations, in the file's order (ascending wavenumber)
};

// The geometry and the normal modes of g98.out; every mode has one displacement per
// atom. An error for a file cut off inside a mode or without modes.
Result<VibrationalModes> readG98Modes(const QByteArray &bytes);
