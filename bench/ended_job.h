// What the job history would know of a job named "job" that ended in a folder the
// benchmark made, for opening its progress window.
#pragma once

#include "jobs/job_model.h"

namespace bench {

inline JobRecord endedJob(const QString &folder)
{
    JobRecord job;
    job.request.id = JobId::create();
    job.request.jobName = QStringLiteral("job");
    job.request.jobFolder = folder;
    job.state = JobState::Ended;
    return job;
}

} // namespace bench
