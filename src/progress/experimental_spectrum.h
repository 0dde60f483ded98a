// A measured IR spectrum to lay over a job's computed one, from a file the chemist
// chooses: a JCAMP-DX file (one whose first line is a "##" label) with its data in
// ##XYDATA=(X++(Y..Y)) in AFFN, or else a CSV of two columns, wavenumber and
// intensity (comma, semicolon with decimal commas, tab or blanks between them;
// header lines first; further columns are left). Transmittance (JCAMP-DX
// ##YUNITS=TRANSMITTANCE, or a CSV header naming it or %T) is drawn as absorbance,
// -log₁₀ T, with T read as percent when the unit says so or a value is above 1.5 (a
// fraction never is); so bands point up like the computed ones. Every spectrum is
// then scaled to run from 0 at its lowest point to 1 at its highest. The file is
// someone else's: it is read in pieces, and reading stops at the first
// maxExperimentalPoints points, or when no data has begun in its first 16 MB.
#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVector>

#include <atomic>

constexpr int maxExperimentalPoints = 1000000;

struct ExperimentalSpectrum
{
    QVector<QPointF> points;        // cm⁻¹ and 0 … 1, in rising wavenumber
    bool fromTransmittance = false; // drawn as -log₁₀ T
    bool cut = false;               // the file holds more than maxExperimentalPoints
};

// The spectrum of a whole file's bytes; the one line of what is wrong with them
// otherwise, such as "line 14: expected a wavenumber and an intensity, found "abc"".
Result<ExperimentalSpectrum> experimentalSpectrum(const QByteArray &bytes);

// The same for the regular file at `path`, read until its spectrum is complete; the
// reason it cannot be read otherwise. Stops early, with an error, once `stop` is set.
Result<ExperimentalSpectrum> readExperimentalSpectrum(const QString &path,
                                                      const std::atomic<bool> &stop);
