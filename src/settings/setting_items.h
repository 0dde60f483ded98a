// The item texts of the settings selectors, in their order. The texts are the
// values: the builders compare and write them exactly as they stand here.
#pragma once

#include <QStringList>

namespace items {

inline const QStringList tasks{"Single Point Energy calculations", "Geometrical optimization",
                               "Frequency calculations", "Optimization + Frequencies",
                               "MD simulation"};
inline const QStringList methods{"GFN1-xTB", "GFN2-xTB", "GFN0-xTB", "GFN-FF"};
inline const QStringList initialUnpairedElectrons{"0", "1", "2", "3", "4", "5"};
inline const QStringList charges{"4", "3", "2", "1", "0", "-1", "-2", "-3", "-4"};
inline const QStringList solventModels{"Analytical Linearized Poisson-Boltzmann (ALPB)",
                                       "Generalized Born with SASA model (GBSA)"};
inline const QStringList solvents{
    "Water",        "Acetone",      "Acetonitrile",  "Aniline",    "Benzaldehyde", "Benzene",
    "CH₂Cl₂",       "CHCl₃",        "CS₂",           "Dioxane",    "DMF",          "DMSO",
    "Ether",        "Ethylacetate", "Furane",        "Hexadecane", "Hexane",       "Methanol",
    "Nitromethane", "Octanol",      "Octanol (wet)", "Phenol",     "Toluene",      "THF"};

inline const QStringList optimizers{"ANCopt", "L-ANCopt", "FIRE"};
inline const QStringList optimizationLevels{"crude",  "sloppy", "loose",  "lax",
                                            "normal", "tight",  "vtight", "extreeme"};
inline const QStringList fixKinds{"atoms", "elements", "atoms & elements"};
inline const QStringList optimizationConstraintKinds{"atoms & elements", "internal coordinates"};

inline const QStringList yesNo{"Yes", "No"};
inline const QStringList trueFalse{"true", "false"};
inline const QStringList shakeModes{"Off", "Only X-H", "All bonds"};
inline const QStringList mdConstraintKinds{"atoms", "elements", "atoms & elements",
                                           "internal coordinates"};
inline const QStringList confinementShapes{"sphere", "ellipsoid"};

} // namespace items
