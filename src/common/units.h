// The conversions between xtb's units and the chemist's that the program's figures
// share, each stated once.
#pragma once

namespace units {
inline constexpr double kcalPerMolPerHartree = 627.5094740631;
// The gas constant in kcal/(mol·K).
inline constexpr double gasConstant = 1.987204259e-3;
} // namespace units
