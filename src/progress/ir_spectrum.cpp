#include "ir_spectrum.h"

#include "common/paths.h"
#include "common/regular_file.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// vibspectrum prints wavenumbers to 0.01 cm⁻¹, g98.out to 0.0001 cm⁻¹: the same mode
// differs by at most half a printed step of the first. Translations and rotations
// are printed as 0.00 or -0.00.
constexpr double printedZero = 0.005;
constexpr double sameWavenumber = 0.006;

// vibspectrum takes some 70 bytes a mode: 16 MB hold those of 80,000 atoms.
constexpr qint64 largestSpectrumFile = qint64(16) << 20;

// The export's places at every cm⁻¹ across a range wider than this are fewer.
constexpr int maxCsvPlaces = 100000;
// No vibration xtb computes is above 10⁵ cm⁻¹ or 10⁹ km/mol: a vibspectrum that says so
// is not xtb's.
constexpr double largestWavenumber = 1e5;
constexpr double largestIntensity = 1e9;

// A Gaussian band beyond 6 σ is below e⁻¹⁸ of its height.
constexpr double gaussianReach = 6;

// One band of the curve: where its centre is, its height factor, and the places it
// reaches, [first, last).
struct Band
{
    float centre;
    float weight;
    int first;
    int last;
};

// Built twice, the processor's AVX2 encoding chosen as the program loads where it has
// it: eight places at a time instead of four, and it keeps its speed in the window,
// where the older encoding, after the drawing code has run, took ten times as long as
// alone (16 ms against 1.7 ms for 2,994 bands, on AMD EPYC).
// Not under ThreadSanitizer, whose instrumented resolver runs before the sanitizer is
// set up, while the program is still being loaded, and crashes it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define WITH_AVX2_CLONE
#endif

// Adds the bands up at the places. `width`: γ² of a Lorentzian, 1/2σ² of a Gaussian.
// The loop over the places has no dependence between them, so the compiler runs it
// several at a time.
WITH_AVX2_CLONE void addBands(const std::vector<Band> &bands, LineShape shape, float width,
                              const float *places, float *values)
{
    const bool lorentzian = shape == LineShape::Lorentzian;
    for (const Band &band : bands) {
        if (lorentzian) {
            for (int i = band.first; i < band.last; ++i) {
                const float d = places[i] - band.centre;
                values[i] += band.weight / (d * d + width);
            }
        } else {
            for (int i = band.first; i < band.last; ++i) {
                const float d = places[i] - band.centre;
                values[i] += band.weight * std::exp(-d * d * width);
            }
        }
    }
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray fwhmText(const Broadening &broadening)
{
    return (broadening.shape == LineShape::Lorentzian ? "Lorentzian" : "Gaussian") +
           QByteArray(" FWHM ") + number(broadening.fwhm) + " cm-1 scale " +
           number(broadening.scale);
}

} // namespace

IrSticks irSticks(const QVector<SpectrumLine> &lines)
{
    IrSticks result;
    int vibration = 0;
    for (const SpectrumLine &line : lines) {
        if (std::abs(line.wavenumber) < printedZero)
            continue;
        if (line.wavenumber < 0)
            result.imaginary.append(line.wavenumber);
        else
            result.sticks.append({line.mode, line.wavenumber, line.irIntensity, vibration});
        ++vibration;
    }
    return result;
}

QVector<int> normalModesOf(const QVector<IrStick> &sticks, const QVector<NormalMode> &modes)
{
    QVector<int> paired;
    paired.reserve(sticks.size());
    for (const IrStick &stick : sticks) {
        const int index = stick.vibration;
        paired << (index < modes.size() &&
                           std::abs(modes[index].wavenumber - stick.wavenumber) <= sameWavenumber
                       ? index
                       : -1);
    }
    return paired;
}

JobSpectrum readJobSpectrum(const QString &folder, const ReportValues &report)
{
    JobSpectrum spectrum;
    spectrum.frequencyJob = report.hasFrequencies();
    spectrum.file = paths::join(folder, QStringLiteral("vibspectrum"));
    if (!spectrum.frequencyJob)
        return spectrum;
    if (!QFileInfo::exists(spectrum.file)) {
        spectrum.problem = QStringLiteral("No IR spectrum: the job folder holds no vibspectrum.");
        return spectrum;
    }
    const Result<QByteArray> bytes = readRegularFile(spectrum.file, largestSpectrumFile);
    Result<QVector<SpectrumLine>> lines = errorOf(bytes)
                                              ? Result<QVector<SpectrumLine>>(*errorOf(bytes))
                                              : readVibSpectrum(std::get<QByteArray>(bytes));
    if (const QString *why = errorOf(lines)) {
        spectrum.problem = QStringLiteral("Could not read %1: %2").arg(spectrum.file, *why);
        return spectrum;
    }
    for (const SpectrumLine &line : std::get<QVector<SpectrumLine>>(lines)) {
        if (std::abs(line.wavenumber) > largestWavenumber || line.irIntensity < 0 ||
            line.irIntensity > largestIntensity) {
            spectrum.problem =
                QStringLiteral("Could not read %1: mode %2, at %3 cm⁻¹ with %4 km/mol, is no "
                               "vibration")
                    .arg(spectrum.file)
                    .arg(line.mode)
                    .arg(line.wavenumber)
                    .arg(line.irIntensity);
            return spectrum;
        }
    }
    spectrum.sticks = irSticks(std::get<QVector<SpectrumLine>>(lines));
    return spectrum;
}

double scaledWavenumber(const IrStick &stick, const Broadening &broadening)
{
    return stick.wavenumber * broadening.scale;
}

QVector<double> broadenedAt(const QVector<IrStick> &sticks, const Broadening &broadening,
                            const QVector<double> &xs)
{
    const int count = xs.size();
    const std::vector<float> places(xs.begin(), xs.end());
    std::vector<float> values(size_t(count), 0.0F);
    std::vector<Band> bands;
    bands.reserve(size_t(sticks.size()));
    float width = 0;
    if (broadening.shape == LineShape::Lorentzian) {
        // γ/π / ((x - x₀)² + γ²), γ half the FWHM: of area 1, everywhere.
        const double halfWidth = broadening.fwhm / 2;
        width = float(halfWidth * halfWidth);
        for (const IrStick &stick : sticks)
            bands.push_back({float(scaledWavenumber(stick, broadening)),
                             float(stick.intensity * halfWidth / M_PI), 0, count});
    } else {
        // exp(-(x - x₀)² / 2σ²) / (σ √(2π)), σ = FWHM / (2 √(2 ln 2)): of area 1, to
        // gaussianReach σ on either side.
        const double sigma = broadening.fwhm / (2 * std::sqrt(2 * std::log(2.0)));
        width = float(1 / (2 * sigma * sigma));
        for (const IrStick &stick : sticks) {
            const double centre = scaledWavenumber(stick, broadening);
            const auto first =
                std::lower_bound(xs.begin(), xs.end(), centre - gaussianReach * sigma);
            const auto last = std::upper_bound(first, xs.end(), centre + gaussianReach * sigma);
            bands.push_back({float(centre), float(stick.intensity / (sigma * std::sqrt(2 * M_PI))),
                             int(first - xs.begin()), int(last - xs.begin())});
        }
    }
    addBands(bands, broadening.shape, width, places.data(), values.data());
    return QVector<double>(values.begin(), values.end());
}

QVector<double> curvePlaces(const QVector<IrStick> &sticks, const Broadening &broadening,
                            double from, double to, int count)
{
    std::vector<double> even;
    even.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        even.push_back(count == 1 ? from : from + (to - from) * i / (count - 1));
    std::vector<double> atSticks;
    atSticks.reserve(size_t(sticks.size()));
    for (const IrStick &stick : sticks) {
        const double x = scaledWavenumber(stick, broadening);
        if (x >= from && x <= to)
            atSticks.push_back(x);
    }
    QVector<double> places(int(even.size() + atSticks.size()));
    std::merge(even.begin(), even.end(), atSticks.begin(), atSticks.end(), places.begin());
    return places;
}

QVector<QPointF> stickLine(const QVector<IrStick> &sticks, const Broadening &broadening,
                           double from, double to, int columns)
{
    QVector<QPointF> line;
    const auto addStick = [&line](double x, double height) {
        line << QPointF(x, 0) << QPointF(x, height) << QPointF(x, 0);
    };
    const double perColumn = to > from ? columns / (to - from) : 0;
    int column = -1;
    double tallestX = 0;
    double tallest = -1;
    for (const IrStick &stick : sticks) {
        const double x = scaledWavenumber(stick, broadening);
        if (x < from || x > to)
            continue;
        if (columns <= 0) {
            addStick(x, stick.intensity);
            continue;
        }
        const int at = std::clamp(int((x - from) * perColumn), 0, columns - 1);
        if (at != column) {
            if (column >= 0)
                addStick(tallestX, tallest);
            column = at;
            tallest = -1;
        }
        if (stick.intensity > tallest) {
            tallest = stick.intensity;
            tallestX = x;
        }
    }
    if (column >= 0)
        addStick(tallestX, tallest);
    return line;
}

int stickNear(const QVector<IrStick> &sticks, const Broadening &broadening, QPointF point,
              QPointF perPixel, double reach)
{
    // Sticks are in rising wavenumber, and stay so scaled: only those within reach
    // across are looked at.
    const double lowest = point.x() - reach * perPixel.x();
    const auto first = std::partition_point(sticks.begin(), sticks.end(), [&](const IrStick &s) {
        return scaledWavenumber(s, broadening) < lowest;
    });
    int nearest = -1;
    double nearestDistance = reach;
    for (auto stick = first; stick != sticks.end(); ++stick) {
        const double across = (scaledWavenumber(*stick, broadening) - point.x()) / perPixel.x();
        if (across > reach)
            break;
        const double y = point.y();
        const double top = stick->intensity;
        const double along = y > top ? (y - top) / perPixel.y() : y < 0 ? -y / perPixel.y() : 0;
        const double distance = std::hypot(across, along);
        if (distance <= nearestDistance) {
            nearestDistance = distance;
            nearest = int(stick - sticks.begin());
        }
    }
    return nearest;
}

QByteArray spectrumCsv(const QVector<IrStick> &sticks, const Broadening &broadening, double from,
                       double to)
{
    const double span = std::floor(to - from);
    const int count = span < maxCsvPlaces ? int(span) + 1 : maxCsvPlaces;
    const QVector<double> places = curvePlaces(sticks, broadening, from, to, count);
    const QVector<double> curve = broadenedAt(sticks, broadening, places);
    const double highest = curve.isEmpty() ? 0 : *std::max_element(curve.begin(), curve.end());
    QByteArray text = "wavenumber (cm-1),broadened " + fwhmText(broadening) +
                      " (km/mol per cm-1),broadened normalised,mode,unscaled wavenumber "
                      "(cm-1),IR intensity (km/mol)\n";
    int next = 0; // the next stick to place at its row
    for (int i = 0; i < places.size(); ++i) {
        text += number(places[i]) + ',' + QByteArray::number(curve[i], 'g', 6) + ',' +
                QByteArray::number(highest > 0 ? curve[i] / highest : 0, 'g', 6);
        while (next < sticks.size() && scaledWavenumber(sticks[next], broadening) < from)
            ++next;
        if (next < sticks.size() && scaledWavenumber(sticks[next], broadening) == places[i]) {
            const IrStick &stick = sticks[next++];
            text += ',' + QByteArray::number(stick.mode) + ',' + number(stick.wavenumber) + ',' +
                    number(stick.intensity);
        } else {
            text += ",,,";
        }
        text += '\n';
    }
    return text;
}
