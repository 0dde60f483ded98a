// Structures the view tests draw or list, made by hand so that each test says what
// it shows, and a count of the pixels a drawing covers.
#pragma once

#include "results/molecule.h"
#include "view/structure_view.h"

#include <QCoreApplication>
#include <QImage>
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

// The colour of a pixel of a drawing. OpenGL leaves the unused alpha byte of the
// framebuffer undefined, so only red, green and blue count.
inline QRgb colour(const QImage &rgb32, int x, int y)
{
    return reinterpret_cast<const QRgb *>(rgb32.constScanLine(y))[x] & RGB_MASK;
}

// The view's drawing once the layout has taken in what was just shown (the frame
// controls or the mode list change the drawing's size).
inline QImage imageOf(StructureView *view)
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    return view->image();
}

// Pixels that differ from the top-left one, the background of a drawing.
inline int drawnPixels(const QImage &image)
{
    if (image.isNull())
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb background = colour(rgb, 0, 0);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            count += colour(rgb, x, y) != background;
    }
    return count;
}

// Whether the drawing reaches the edge of the image: then some of it is cut off.
inline bool touchesEdge(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb background = colour(rgb, 0, 0);
    for (int x = 0; x < rgb.width(); ++x) {
        if (colour(rgb, x, 0) != background || colour(rgb, x, rgb.height() - 1) != background)
            return true;
    }
    for (int y = 0; y < rgb.height(); ++y) {
        if (colour(rgb, 0, y) != background || colour(rgb, rgb.width() - 1, y) != background)
            return true;
    }
    return false;
}

// Pixels in which two drawings differ; -1 when their sizes do, which only a layout
// still settling gives and which no test takes for a difference.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col)
            count += colour(x, col, row) != colour(y, col, row);
    }
    return count;
}

// Modes of water, in the order a file might give them, with two made-up imaginary
// ones: the list shows -450 and -120 first.
inline QVector<NormalMode> waterModes()
{
    const QVector<Position> bend{{0, 0, 0.07}, {0, 0.42, -0.56}, {0, -0.42, -0.56}};
    const QVector<Position> stretch{{0, 0.07, 0}, {0, -0.57, 0.42}, {0, -0.57, -0.42}};
    return {NormalMode{3756.0, 21.5, stretch}, NormalMode{-120.0, 0.3, bend},
            NormalMode{1595.2, 60.1, bend}, NormalMode{-450.5, std::nullopt, stretch}};
}
