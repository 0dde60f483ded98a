// The frames of an XYZ file: a conformer ensemble keeps many structures of one
// molecule in one file, each an atom count, a comment line and that many atom lines.
#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QVector>

struct XyzFrame
{
    int atoms = 0;
    QByteArray comment; // the second line, as written (xtb and CREST put energies there)
    QByteArray text;    // the whole frame as its own XYZ file, ending with a newline
};

// The frames in their order. Blank lines after the last frame are allowed; anything
// else that is not a whole frame, and frames whose atom counts differ, are refused
// with one line that says where.
Result<QVector<XyzFrame>> splitXyzFrames(const QByteArray &text);

// Whether the file is read for its frames: an XYZ file by its name, regardless of case.
bool mayHoldFrames(const QString &path);
