/*
 * Turns partial charges into colours by blending from white towards red or blue in proportion to
 * |charge| / limit. Atoms are comparable only when coloured with one common limit, which
 * chargeScaleLimit() derives from all their charges.
 */
#include "charge_colours.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb
{
    double red;
    double green;
    double blue;
};

constexpr Rgb zero{255, 255, 255};
constexpr Rgb negativeEnd{178, 24, 43};
constexpr Rgb positiveEnd{33, 102, 172};

quint32 packed(const Rgb &c)
{
    const auto byte = [](double value) { return quint32(std::lround(value)) & 0xff; };
    return byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

} // namespace

double chargeScaleLimit(const QVector<double> &charges)
{
    double largest = 0;
    for (const double charge : charges)
        largest = std::max(largest, std::fabs(charge));
    // Less a hair: 0.45 times 100 is a little over 45 in binary, and stays 0.45.
    return std::max(0.01, std::ceil(largest * 100 - 1e-9) / 100);
}

quint32 chargeColour(double charge, double limit)
{
    // A limit of 0 gives white instead of a division by zero. Charge -0.225 at limit 0.45 gives t
    // = -0.5, halfway to red: 0xD98C95.
    const double t = limit > 0 ? std::clamp(charge / limit, -1.0, 1.0) : 0.0;
    const Rgb &end = t < 0 ? negativeEnd : positiveEnd;
    const double s = std::fabs(t);
    return packed({zero.red + s * (end.red - zero.red), zero.green + s * (end.green - zero.green),
                   zero.blue + s * (end.blue - zero.blue)});
}
