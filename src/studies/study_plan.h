// Turning the window's setup and a list of structures into a study: its rows, names
// and folders, and each job's request exactly as "RUN JOB" would make it for that
// structure. Plain values, nothing written yet.
#pragma once

#include "common/result.h"
#include "jobs/job_request.h"
#include "study.h"

#include <QByteArray>
#include <QStringList>

// One structure the study can run: a whole file, or one frame of a file of several.
struct StudyStructure
{
    QString path;
    int frame = 0;         // 1-based; 0: the whole file
    QByteArray frameText;  // the frame as an XYZ file of its own
    QString suggestedName; // the file's base name, with the frame's number
    QString label;         // "water.xyz", "conformers.xyz #3"
};

// The structures one loaded file gives: itself, or its frames when it is an XYZ file
// of several; or why the file cannot take part (its frames disagree), without its path.
Result<QVector<StudyStructure>> structuresOf(const QString &path);

// What the window gives a study: the settings and texts RUN JOB would read.
struct StudySetup
{
    QString name;
    QString finalCommand; // as it stands, for the window's selected structure and job name
    QString controlInput;
    QString xtbFolder;
    SettingsSnapshot settings; // their selectedStructure and jobName are the window's
    QString backend;
    int atOnce = 0;
};

struct StudyPlan
{
    Study study;
    QVector<JobRequest> requests;   // in row order
    QVector<QByteArray> frameTexts; // per row: the frame to write, empty for a whole file
};

// The study over the structures, in their order: names unique within the study, each
// job in <folder of the first structure>/<study name>/<job name>/ with the final
// command retargeted to its structure. The one line why not: no structures, or a final
// command the study cannot retarget.
Result<StudyPlan> planStudy(const StudySetup &setup, const QVector<StudyStructure> &structures);

// "study_1", "study_2", …: the first not yet in the folder.
QString nextStudyName(const QString &folder);
