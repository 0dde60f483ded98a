// The diverging colour scale "Colour by charge" paints atoms with, symmetric around 0:
// white at 0, deepening to red for negative and to blue for positive partial charges,
// full at ± the scale's limit. Red for negative, as on the electrostatic maps chemists
// know.
#pragma once

#include <QVector>
#include <QtGlobal>

// The scale's limit for these charges: the largest |q| rounded up to two decimals, so
// that the legend's "±0.45 e" is where the scale ends; 0.01 when every charge is 0.
double chargeScaleLimit(const QVector<double> &charges);

// The colour of a charge on a scale of ± limit, as 0xRRGGBB; a charge beyond the
// limit has the colour of the limit.
quint32 chargeColour(double charge, double limit);
