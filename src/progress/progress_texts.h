// The lines a progress window says in words: where a job is while it runs, and why a
// job folder gave nothing to show.
#pragma once

#include "jobs/job_state.h"
#include "results/job_folder_results.h"

#include <QString>

// A job that has not ended, with what its report says so far:
//   "running, cycle 7, E = -11.391867 Eh", "running, 1.20 ps of 5.0 ps, T = 312 K",
//   "running", "preparing", "stopping".
QString progressLine(JobState state, const ReportValues &values);

// One line when the job folder gave no usable report, empty when it gave one:
//   "The job folder /data/mol/job_1 is not there (moved or deleted)."
//   "No report: /data/mol/job_1/job_1.out is not there."
//   "The report /data/mol/job_1/job_1.out cannot be read: Permission denied"
//   "The report /data/mol/job_1/job_1.out is empty (not one complete line)."
//   "/data/mol/job_1/job_1.out does not read as an xtb report."
// `folderExists`: whether the folder was there when it was read.
QString reportProblem(const QString &folder, const QString &jobName, bool folderExists,
                      const JobFolderResults &read);
