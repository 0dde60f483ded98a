/*
 * Measures drawings by comparing pixels, mostly against the top-left one taken as background. The
 * functions convert images to RGB32 first and then read them through colour(), which drops the
 * alpha byte.
 */
#include "drawn_pixels.h"

#include "view/structure_view.h"

#include <QCoreApplication>

QRgb colour(const QImage &rgb32, int x, int y)
{
    // The cast needs four bytes per pixel, so the image has to be in a 32-bit format already, with
    // x and y inside it.
    return reinterpret_cast<const QRgb *>(rgb32.constScanLine(y))[x] & RGB_MASK;
}

QImage imageOf(StructureView *view)
{
    // Handling one round of events can post new ones, such as a resize after a layout change, so a
    // single round may not be enough.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    return view->image();
}

int drawnPixels(const QImage &image)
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

bool touchesEdge(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb background = colour(rgb, 0, 0);
    // Top and bottom rows first, then the left and right columns; one differing pixel is enough.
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

int differingPixels(const QImage &a, const QImage &b)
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
