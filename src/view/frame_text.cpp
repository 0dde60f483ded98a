/*
 * Builds the caption of a trajectory frame: its place in the run, then its energy and gradient
 * norm. The kind of counting picks the wording of the place and, for dynamics, the name of the
 * energy.
 */
#include "frame_text.h"

#include <QStringList>

#include <cmath>

namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Enough decimals to tell one frame's time from the next: those of the dump step in
// ps, at least two, at most six.
int timeDecimals(double dumpStepFs)
{
    const double stepPs = dumpStepFs / 1000.0;
    for (int decimals = 2; decimals < 6; ++decimals) {
        // Looks for the first scale at which the step is whole, with a tolerance for binary
        // rounding. 50 fs is 0.05 ps, whole at 2 decimals; 2.5 fs is 0.0025 ps and needs 4.
        const double scaled = stepPs * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6)
            return decimals;
    }
    return 6;
}

} // namespace

QString frameText(const TrajectoryFrame &frame, int index, int count, const FrameCounting &counting)
{
    QStringList parts;
    QString energyName = QStringLiteral("E");
    switch (counting.kind) {
    case FrameCounting::Kind::Frames:
        parts << QStringLiteral("Frame %1 of %2").arg(index + 1).arg(count);
        break;
    case FrameCounting::Kind::OptimizationCycles:
        parts << QStringLiteral("Cycle %1 of %2").arg(index + 1).arg(count);
        break;
    case FrameCounting::Kind::ScanSteps:
        parts << QStringLiteral("Step %1 of %2").arg(index + 1).arg(count);
        break;
    case FrameCounting::Kind::DynamicsTime:
        // Time runs from 0 at the first frame: index 3 at a dump step of 50 fs gives "t = 0.15 ps
        // (frame 4 of …".
        parts << QStringLiteral("t = %1 ps (frame %2 of %3)")
                     .arg(fixed(index * counting.dumpStepFs / 1000.0,
                                timeDecimals(counting.dumpStepFs)))
                     .arg(index + 1)
                     .arg(count);
        // xtb writes the potential energy into a dynamics' frames.
        energyName = QStringLiteral("Epot");
        break;
    }
    // A value the frame does not have drops out together with its separator.
    if (frame.energy)
        parts << QStringLiteral("%1 = %2 Eh").arg(energyName, fixed(*frame.energy, 6));
    if (frame.gradientNorm)
        parts << QStringLiteral("gradient norm %1 Eh/bohr").arg(fixed(*frame.gradientNorm, 6));
    return parts.join(QStringLiteral(" · "));
}
