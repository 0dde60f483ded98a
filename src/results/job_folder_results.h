// What a job folder tells about a job after the fact: its report read whole, the
// side files xtb wrote beside it, and the outcome as far as files can tell. For the
// progress window and the job history, for jobs that ended long ago. Reading a
// folder with large files takes longer than a GUI frame (a 10 MB report about 10 ms,
// plus its trajectories): read it off the GUI thread.
#pragma once

#include "molecule.h"
#include "report_values.h"
#include "vibration_files.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

struct JobFolderResults
{
    bool reportFound = false; // <job name>.out could be read
    ReportValues report;

    // Each is there when its file is there and could be read.
    std::optional<Trajectory> optimizationPath;    // xtbopt.log, one frame per cycle
    std::optional<Molecule> optimizedStructure;    // xtbopt.xyz
    std::optional<Trajectory> dynamics;            // xtb.trj, one frame per dump step
    std::optional<QVector<SpectrumLine>> spectrum; // vibspectrum
    std::optional<VibrationalModes> normalModes;   // g98.out

    // One line per file that is there but could not be read, such as
    // "xtb.trj: the text ends inside frame 35, after 4 of its 9 atoms".
    QStringList problems;
};

// Reads <folder>/<job name>.out and the side files present: facts only; how the job
// ended is the job core's to decide from them (refineOutcome() in jobs/). A
// trajectory whose last frame was cut off when the job died keeps its complete
// frames, and the cut is named among the problems.
JobFolderResults readJobFolder(const QString &folder, const QString &jobName);

Q_DECLARE_METATYPE(JobFolderResults)
