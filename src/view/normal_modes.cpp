/*
 * Orders and words the normal modes for a list and computes the atom places that animate one of
 * them. ModeAnimation does its scaling once, in the constructor, so each placesAt call costs one
 * sine and one pass over the atoms, and depends on nothing but the step.
 */
#include "normal_modes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// The modes stay where they are; only indexes are sorted. Wavenumbers 309.01, -50 and -207.95 give
// the order 2, 1, 0, and equal ones keep their order in the input.
QVector<int> modeListOrder(const QVector<NormalMode> &modes)
{
    QVector<int> order(modes.size());
    std::iota(order.begin(), order.end(), 0);
    // Imaginary modes are stored as negative wavenumbers: most imaginary first means
    // most negative first, and the real ones follow in plain ascending order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return modes[a].wavenumber < modes[b].wavenumber; });
    return order;
}

bool isImaginary(const NormalMode &mode)
{
    // A wavenumber of exactly 0 counts as real.
    return mode.wavenumber < 0;
}

QString modeText(const NormalMode &mode)
{
    QString text =
        isImaginary(mode)
            ? QStringLiteral("%1i cm⁻¹ (imaginary)").arg(QString::number(-mode.wavenumber, 'f', 2))
            : QStringLiteral("%1 cm⁻¹").arg(QString::number(mode.wavenumber, 'f', 2));
    if (mode.irIntensity)
        text += QStringLiteral(" · IR %1 km/mol").arg(QString::number(*mode.irIntensity, 'f', 2));
    return text;
}

ModeAnimation::ModeAnimation(const QVector<Position> &equilibrium,
                             const QVector<Position> &displacements)
    : equilibrium(equilibrium)
{
    if (displacements.size() != equilibrium.size())
        return;
    double largest = 0;
    for (const Position &d : displacements)
        largest = std::max(largest, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    // Returning here avoids a division by zero and leaves shifts empty, which placesAt reads as
    // standing still.
    if (largest == 0)
        return;
    // If the atom that moves most has a displacement of length 0.6, the scale is 0.3 / 0.6 = 0.5,
    // and the other atoms keep their proportion to it.
    const double scale = largestShift / largest;
    shifts.reserve(displacements.size());
    for (const Position &d : displacements)
        shifts << Position{d.x * scale, d.y * scale, d.z * scale};
}

QVector<Position> ModeAnimation::placesAt(int step) const
{
    if (shifts.isEmpty())
        return equilibrium;
    // Step 5 of 20 gives a phase of π/2 and the full shift, step 15 the full shift the other way,
    // and step 25 equals step 5.
    const double phase = 2 * M_PI * (step % stepsPerPeriod) / stepsPerPeriod;
    const double factor = std::sin(phase);
    QVector<Position> places(equilibrium.size());
    for (int i = 0; i < places.size(); ++i) {
        places[i] = Position{equilibrium[i].x + factor * shifts[i].x,
                             equilibrium[i].y + factor * shifts[i].y,
                             equilibrium[i].z + factor * shifts[i].z};
    }
    return places;
}
