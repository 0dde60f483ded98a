// Where a job lives and what runs there: the job folder beside the structure, the
// report file in it, and the one line of shell text that starts xtb.
#pragma once

#include <QString>

// The structure's folder joined with the job name: /data/mol/water.xyz and "job_1"
// give /data/mol/job_1. An empty job name gives the structure's own folder.
QString jobFolderFor(const QString &structurePath, const QString &jobName);

// The report xtb writes through the command's redirection: <job folder>/<job name>.out.
QString outputFileFor(const QString &structurePath, const QString &jobName);

// The xtb program in the folder, as one shell word, one blank, and the final command
// with white space at both ends removed. The folder gets a "/" when it lacks one.
QString launchCommand(const QString &xtbFolder, const QString &finalCommand);
