// Structures the view tests draw or list, made by hand so that each test says what
// it shows.
#pragma once

#include "results/molecule.h"
#include "view/structure_view.h"

#include <QMetaType>

#include <cmath>

// Water as tests/data/water.xyz holds it.
inline Molecule water()
{
    return Molecule{{8, 1, 1},
                    {{0.0, 0.0, 0.1173}, {0.0, 0.7572, -0.4692}, {0.0, -0.7572, -0.4692}},
                    QStringLiteral("water")};
}

// A chain of 9 carbons with 20 hydrogens (29 atoms) that bends a little more in each
// of its frames, with an energy and gradient norm per frame like xtbopt.log's.
inline Trajectory bendingChain(int frameCount)
{
    Trajectory chain;
    for (int c = 0; c < 9; ++c)
        chain.atomicNumbers << 6;
    for (int h = 0; h < 20; ++h)
        chain.atomicNumbers << 1;
    for (int f = 0; f < frameCount; ++f) {
        TrajectoryFrame frame;
        const double bend = 0.08 * f;
        for (int c = 0; c < 9; ++c)
            frame.positions << Position{1.27 * c, 0.45 * (c % 2) + bend * (c - 4) * (c - 4), 0};
        for (int h = 0; h < 20; ++h) {
            const Position &carbon = frame.positions[h % 9];
            const double side = h < 9 ? 0.9 : -0.9;
            frame.positions << Position{carbon.x + (h >= 18 ? 0.9 : 0), carbon.y,
                                        h >= 18 ? 0.5 : side};
        }
        frame.energy = -29.4 - 0.01 * f;
        frame.gradientNorm = 0.02 / (f + 1);
        chain.frames << frame;
    }
    return chain;
}

Q_DECLARE_METATYPE(Trajectory)

// Modes of water, in the order a file might give them, with two made-up imaginary
// ones: the list shows -450 and -120 first.
inline QVector<NormalMode> waterModes()
{
    const QVector<Position> bend{{0, 0, 0.07}, {0, 0.42, -0.56}, {0, -0.42, -0.56}};
    const QVector<Position> stretch{{0, 0.07, 0}, {0, -0.57, 0.42}, {0, -0.57, -0.42}};
    return {NormalMode{3756.0, 21.5, stretch}, NormalMode{-120.0, 0.3, bend},
            NormalMode{1595.2, 60.1, bend}, NormalMode{-450.5, std::nullopt, stretch}};
}
