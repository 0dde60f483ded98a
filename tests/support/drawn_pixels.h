// What a drawing of the structure view covers, counted in pixels: drawn at all, cut
// off at the edge, changed from one drawing to the next.
#pragma once

#include <QImage>

class StructureView;

// The colour of a pixel of a drawing. OpenGL leaves the unused alpha byte of the
// framebuffer undefined, so only red, green and blue count.
QRgb colour(const QImage &rgb32, int x, int y);
// The view's drawing once the layout has taken in what was just shown (the frame
// controls or the mode list change the drawing's size).
QImage imageOf(StructureView *view);
// Pixels that differ from the top-left one, the background of a drawing.
int drawnPixels(const QImage &image);
// Whether the drawing reaches the edge of the image: then some of it is cut off.
bool touchesEdge(const QImage &image);
// Pixels in which two drawings differ; -1 when their sizes do, which only a layout
// still settling gives and which no test takes for a difference.
int differingPixels(const QImage &a, const QImage &b);
