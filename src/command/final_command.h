// The argument part of the xtb command line ("Final command"): one line that begins
// with a blank, ends with the output redirection and, when a CPU count is given,
// "--parallel" and the count.
#pragma once

#include "common/result.h"
#include "settings_snapshot.h"

// withControlInput: the control input is not empty, so xtb is told to read input.inp.
QString buildFinalCommand(const SettingsSnapshot &settings, bool withControlInput);

// The final command for another structure file and job name, made from one composed
// for the settings' own selected structure and job name: the structure item and the
// report's name are swapped, and every other text stays as it stands, edits by hand
// too. The line that says why not when either is not where the builder puts it.
struct RetargetedCommand
{
    QString text;
};
Result<RetargetedCommand> retargetFinalCommand(const QString &command,
                                               const SettingsSnapshot &settings,
                                               const QString &structureFile,
                                               const QString &jobName);

// The final command made to read input.inp, for control groups written into the
// "Input file" text after "Load settings" (the constraints panel's): "--input
// input.inp " goes where the builder puts it, right before the optimization's task item
// ("--opt", "--ohess"), and every other text stays as it stands. A command that reads
// input.inp already is given back as it is. The line that says why not when it reads
// another control input, or runs no optimization for the groups to act in.
struct CommandWithInput
{
    QString text;
};
Result<CommandWithInput> withControlInput(const QString &command);
