// The studies the job history holds, and the recorded jobs of one, read with a
// connection of their own (read-only), as the history window reads its rows.
#pragma once

#include "jobs/job_model.h"

#include <QDateTime>
#include <QVector>

struct RecordedStudy
{
    QString studyId;
    QString folder; // the study folder: where its jobs' folders are
    int jobs = 0;
    int ended = 0;
    QDateTime created;
};

// Newest first; none when there is no history.
QVector<RecordedStudy> readRecordedStudies(const QString &historyPath);
// The study's jobs in row order.
QVector<JobRecord> readStudyJobs(const QString &historyPath, const QString &studyId);
