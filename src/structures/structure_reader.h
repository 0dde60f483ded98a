// Running the structure reader program on one file, with a time limit. The window
// never reads a structure itself: a file Open Babel hangs or crashes on then ends
// only the reader.
#pragma once

#include "common/result.h"

#include <QString>

#include <chrono>

// How long a structure click waits for Open Babel. A structure of 100,000 atoms
// takes about a second; hundreds of atoms crowded into a few cubic ångström take
// Open Babel minutes.
inline constexpr std::chrono::milliseconds structureReadTimeLimit{10000};

// The environment variable that names the reader program to use instead of the one
// found beside the running program. Test programs live in other folders than the
// program and pass their build's reader in through it.
inline constexpr char structureReaderVariable[] = "TOVALIN_STRUCTURE_READER";

// The reader program: the one the environment names, else tovalin-structure-reader
// among the running program's helpers (beside it, then in ../libexec/tovalin/).
QString structureReaderProgram();

// What Open Babel reports for a molecule it has read nothing of.
inline constexpr int emptyMoleculeMultiplicity = 1;

// The total spin multiplicity Open Babel reports for the molecule after reading the
// file with its XYZ reader, whatever the file is called (a "coord" file included),
// asked of the structure reader program. Whether the read succeeded is not looked
// at: an unreadable file gives whatever Open Babel reports for what it has read so
// far (nothing at all: 1), and Open Babel writes its own warnings to standard error.
// A reader that crashes, or is stopped after structureReadTimeLimit, gives the line
// that says why ("Error: could not read structure …"); the caller counts it as a read
// of nothing (emptyMoleculeMultiplicity).
Result<int> spinMultiplicity(const QString &path);

// Runs the reader program on the file (no shell: the path is its one argument) and
// waits at most the limit. The multiplicity it prints, or why there is none: the
// reader could not be started, was stopped at the limit, died of a signal, failed,
// or printed no number. A reader still running at the limit is killed and reaped.
Result<int> readMultiplicity(const QString &readerProgram, const QString &path,
                             std::chrono::milliseconds limit);
