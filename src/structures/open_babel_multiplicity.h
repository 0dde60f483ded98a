// The one place that asks Open Babel about a structure file. It runs only in the
// structure reader program (and the fuzz target), never in the window's process:
// Open Babel can take minutes over crowded atoms and keeps memory per read.
#pragma once

#include <string>

// The total spin multiplicity Open Babel reports for the molecule after reading the
// file with its XYZ reader, whatever the file is called (a "coord" file included).
// Whether the read succeeded is not looked at: an unreadable file gives whatever
// Open Babel reports for what it has read so far (nothing at all: 1). Open Babel
// writes its own warnings to standard error.
int openBabelMultiplicity(const std::string &fileName);
