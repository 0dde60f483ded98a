// A study: one setup run over many structures, each a job of its own in a folder of the
// study's. What it is stays fixed once started and is kept in the study folder's
// tovalin-study.json, so the study can be shown and followed again after a restart.
#pragma once

#include "jobs/job_id.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct StudyRow
{
    QString name;       // the job's name and its folder's: "water", "conformers_07"
    QString sourcePath; // the loaded structure file
    int frame = 0;      // 1-based frame of a file of several; 0: the whole file
    JobId job;

    // As the study lists it: the file's name, with "#n" for a frame.
    QString label() const;
};

struct Study
{
    QString id;
    QString name;   // "study_1"
    QString folder; // <folder of the first structure>/<name>
    QString backend;
    int atOnce = 0; // jobs (or array tasks) at once; 0: no limit
    QDateTime created;
    QVector<StudyRow> rows;

    // Each row's job id, in row order.
    QVector<JobId> jobIds() const;
};

// The file in the study folder.
inline const QString studyFileName = QStringLiteral("tovalin-study.json");
