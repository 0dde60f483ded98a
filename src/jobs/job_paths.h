// Where a job lives: the job folder beside the structure, and the report file in it.
#pragma once

#include <QString>

// The structure's folder joined with the job name: /data/mol/water.xyz and "job_1"
// give /data/mol/job_1. An empty job name gives the structure's own folder.
QString jobFolderFor(const QString &structurePath, const QString &jobName);

// The report xtb writes through the command's redirection: <job folder>/<job name>.out.
QString outputFileFor(const QString &structurePath, const QString &jobName);
