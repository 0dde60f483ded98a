/*
 * Handles a study job by job through start() and stop(), for backends that do not override this.
 */
#include "job_backend.h"

void JobBackend::startStudy(const QVector<JobRequest> &requests)
{
    for (const JobRequest &request : requests)
        start(request);
}

std::optional<QString> JobBackend::stopStudy(const QVector<JobId> &ids)
{
    std::optional<QString> firstProblem;
    for (const JobId &id : ids) {
        const Result<StopResult> stopped = stop(id);
        // A failed stop does not end the loop; later problems are dropped.
        if (const QString *problem = std::get_if<QString>(&stopped); problem && !firstProblem)
            firstProblem = *problem;
    }
    return firstProblem;
}
