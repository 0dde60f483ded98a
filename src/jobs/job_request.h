// Everything a run needs, read once from the window when "RUN JOB" is pressed:
// every backend starts a job from this alone, and the job history keeps it.
#pragma once

#include "command/settings_snapshot.h"
#include "job_id.h"

#include <QString>

// Set in the environment of every job, wherever it runs: xtb then writes its report
// line by line, where it would otherwise hold it back in large blocks for seconds.
inline constexpr char unbufferedReportSetting[] = "GFORTRAN_UNBUFFERED_PRECONNECTED=y";

// Where a job stands in a study: the study, the job's row there (its task in a
// scheduler's job array too), and how many of the study's jobs may run at once (0: no
// limit). A job of its own has no study.
struct StudyPlace
{
    QString studyId;
    int row = -1;
    int atOnce = 0;

    bool isSet() const { return !studyId.isEmpty(); }
};

struct JobRequest
{
    JobId id;
    QString jobName;           // as typed, untrimmed
    QString jobFolder;         // the structure's folder joined with the job name
    QString structurePath;     // the "Full path to structure:" text
    QString finalCommand;      // the "Final command" text as it stood
    QString controlInput;      // the "Input file" text, written unchanged as input.inp
    QString xtbFolder;         // xtb_path of settings.ini at the press; empty when unset
    SettingsSnapshot settings; // the method among them: GFN0-xTB needs its parameter file
    StudyPlace study;

    // <job folder>/<job name>.out: the report the final command redirects into.
    QString reportPath() const;
    // The one line of shell text that runs xtb: the program in the xtb folder as one
    // shell word, one blank, and the final command without white space at its ends.
    QString launchCommand() const;
};
