// A job folder read as the progress window reads it: the report, then the side files,
// all of them, for tests that look at both.
#pragma once

#include "results/job_folder_results.h"

inline JobFolderResults readWholeFolder(const QString &folder, const QString &jobName)
{
    JobFolderResults results = readJobReport(folder, jobName);
    const std::atomic<bool> never{false};
    readSideFiles(folder, results, never);
    return results;
}
