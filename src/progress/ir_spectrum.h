// The IR spectrum of a frequency job, as its progress window draws and exports it:
// one stick per real vibration of vibspectrum (its wavenumber times a scale factor,
// its IR intensity in km/mol), and a curve that broadens every stick into a
// Lorentzian or Gaussian band of unit area times the stick's intensity. So the area
// under the whole curve is the sum of the intensities, and the curve's height is in
// km/mol per cm⁻¹. Translations and rotations (the rows xtb lists first at 0.00) and
// imaginary modes have no band: an imaginary mode is counted, not drawn.
#pragma once

#include "results/molecule.h"
#include "results/report_values.h"
#include "results/vibration_files.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVector>

struct IrStick
{
    int mode = 0;          // vibspectrum's number of the mode, from 1
    double wavenumber = 0; // cm⁻¹, as xtb computed it
    double intensity = 0;  // km/mol
    // Its place among vibspectrum's vibrations, imaginary ones included, from 0:
    // g98.out lists the same vibrations in the same order.
    int vibration = 0;
};

// The sticks of vibspectrum's real vibrations in its order (rising wavenumber); the
// imaginary wavenumbers (negative) apart.
struct IrSticks
{
    QVector<IrStick> sticks;
    QVector<double> imaginary;
};
IrSticks irSticks(const QVector<SpectrumLine> &lines);

// For each stick, the index of its mode among `modes` (g98.out's normal modes); -1
// where g98.out gives no mode of its wavenumber in its place.
QVector<int> normalModesOf(const QVector<IrStick> &sticks, const QVector<NormalMode> &modes);

// What a job's IR spectrum tab shows, from its folder.
struct JobSpectrum
{
    bool frequencyJob = false; // the report lists frequencies: the tab is there
    QString file;              // vibspectrum, full path
    IrSticks sticks;
    // Why there is no spectrum: vibspectrum is missing or does not read.
    QString problem;
};
// Reads <folder>/vibspectrum of a job whose report gave `report`, and says what is
// wrong with one whose numbers no vibration has; nothing for a job that computed no
// frequencies (a vibspectrum an earlier run left in the folder is not this job's).
// The spectrum shows before the rest of the side files are read: a g98.out of 1,000
// atoms takes a fifth of a second.
JobSpectrum readJobSpectrum(const QString &folder, const ReportValues &report);

enum class LineShape { Lorentzian, Gaussian };

struct Broadening
{
    LineShape shape = LineShape::Lorentzian;
    double fwhm = 20; // cm⁻¹, full width at half maximum of every band
    double scale = 1; // the sticks' wavenumbers are multiplied by it
};

// Where the stick is drawn: its wavenumber scaled.
double scaledWavenumber(const IrStick &stick, const Broadening &broadening);

// The curve at every x of xs (cm⁻¹, in rising order), in km/mol per cm⁻¹. Summed in single
// precision, which holds 6 significant digits and keeps a spectrum of thousands of modes quick to
// redraw. A Gaussian band is left out beyond 6 σ of its centre, where it is below 10⁻⁸ of its
// height; a Lorentzian band is summed everywhere.
QVector<double> broadenedAt(const QVector<IrStick> &sticks, const Broadening &broadening,
                            const QVector<double> &xs);

// Where the curve is worked out: `count` places evenly from `from` to `to` (cm⁻¹)
// and, between them, the place of every scaled stick, so that a band's top is drawn
// where its stick is however narrow it is; in rising order.
QVector<double> curvePlaces(const QVector<IrStick> &sticks, const Broadening &broadening,
                            double from, double to, int count);

// The sticks drawn on a plot `columns` pixels wide from `from` to `to` (cm⁻¹): in
// each pixel column only the tallest, which covers the others there; as the points
// of one line down to 0, up the stick and down again. Every stick for columns <= 0.
QVector<QPointF> stickLine(const QVector<IrStick> &sticks, const Broadening &broadening,
                           double from, double to, int columns);

// The stick nearest to `point` (cm⁻¹, km/mol) on a plot where one pixel is `perPixel`
// (cm⁻¹ and km/mol), measured in pixels to the stick's line from 0 to its top;
// -1 when none is within `reach` pixels.
int stickNear(const QVector<IrStick> &sticks, const Broadening &broadening, QPointF point,
              QPointF perPixel, double reach);

// The spectrum as CSV: one row per place of curvePlaces() from `from` to `to` at
// every cm⁻¹ (at 100,000 places across a wider range), with the curve there, and where a stick is,
// its mode, unscaled wavenumber and intensity. ASCII, rows ending with LF.
QByteArray spectrumCsv(const QVector<IrStick> &sticks, const Broadening &broadening, double from,
                       double to);
