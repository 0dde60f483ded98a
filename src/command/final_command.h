// The argument part of the xtb command line ("Final command"): one line that begins
// with a blank, ends with the output redirection and, when a CPU count is given,
// "--parallel" and the count.
#pragma once

#include "settings_snapshot.h"

// withControlInput: the control input is not empty, so xtb is told to read input.inp.
QString buildFinalCommand(const SettingsSnapshot &settings, bool withControlInput);

// The solvent name xtb knows for a solvent item: xtb lower-cases what it gets but
// knows no subscript digits and calls wet octanol "woctanol".
QString xtbSolventName(const QString &solventItem);

// xtb's keyword for an optimization level item: the item "extreeme" is xtb's
// "extreme" (xtb would otherwise run at the normal level without a word).
QString xtbOptimizationLevel(const QString &levelItem);
