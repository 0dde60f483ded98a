// The argument part of the xtb command line ("Final command"): one line that begins
// with a blank, ends with the output redirection and, when a CPU count is given,
// "--parallel" and the count.
#pragma once

#include "settings_snapshot.h"

// withControlInput: the control input is not empty, so xtb is told to read input.inp.
QString buildFinalCommand(const SettingsSnapshot &settings, bool withControlInput);
