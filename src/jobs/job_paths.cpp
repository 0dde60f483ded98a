/*
 * Derives the report path from the job folder's path: /data/mol/water.xyz and job_1 give
 * /data/mol/job_1/job_1.out.
 */
#include "job_paths.h"

#include "common/paths.h"

QString jobFolderFor(const QString &structurePath, const QString &jobName)
{
    return paths::join(paths::folderPart(structurePath), jobName);
}

QString outputFileFor(const QString &structurePath, const QString &jobName)
{
    return paths::join(jobFolderFor(structurePath, jobName), jobName + QStringLiteral(".out"));
}
