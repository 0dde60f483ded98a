// How the CPU and memory indicators write a percentage.
#pragma once

#include <QString>

// The value to one decimal, halves rounded away from zero, written with exactly
// one digit after the point and followed by "%": 3 -> "3.0%", 12.25 -> "12.3%",
// 99.96 -> "100.0%". Rounding goes by the value's shortest decimal form, so 1.15
// (stored a little below) is rounded as written, to "1.2%". A value that is not
// a number counts as 0.
QString percentText(double percent);
