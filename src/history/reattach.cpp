/*
 * Puts unfinished jobs into the model and hands each to its backend, passing over ids the model
 * already has.
 */
#include "reattach.h"

void reattachJobs(const QVector<JobRecord> &unfinished, JobModel *model,
                  const QHash<QString, JobBackend *> &backends)
{
    for (const JobRecord &record : unfinished) {
        if (model->find(record.request.id))
            continue;
        JobBackend *backend = backends.value(record.backend);
        // With no backend to ask, the job ends with a default outcome.
        if (!backend) {
            model->adopt(record, nullptr);
            model->markEnded(record.request.id, JobOutcome());
            continue;
        }
        model->adopt(record, backend);
        backend->attach(record.request, record.process);
    }
}
