// The one line of shell text that starts xtb for a job.
#pragma once

#include <QString>

// The xtb program in the folder, as one shell word, one blank, and the final command
// with white space at both ends removed. The folder gets a "/" when it lacks one.
QString launchCommand(const QString &xtbFolder, const QString &finalCommand);
