// After a restart: every job the history has as not ended is looked for on the
// backend it ran on. One that still runs is followed again like a job started in this
// run; one that is gone is closed, its outcome taken from its files.
#pragma once

#include "jobs/job_model.h"

#include <QHash>
#include <QVector>

// backends: by name ("local", "slurm"). A job of a backend this run does not have is
// closed as well.
void reattachJobs(const QVector<JobRecord> &unfinished, JobModel *model,
                  const QHash<QString, JobBackend *> &backends);
