// What a job folder tells about a job after the fact: its report read through, the
// side files xtb wrote beside it, and the outcome as far as files can tell. For the
// job model (the report alone), the progress window and the job history, for jobs
// that ended long ago. Only regular files are read, in pieces: a trajectory is
// indexed rather than held (trajectory_file.h), and a side file read whole is refused
// past 256 MB. Reading a folder with large files takes longer than a GUI frame (a
// 10 MB report about 10 ms, a trajectory of 700 MB a few seconds): read it off the GUI
// thread.
#pragma once

#include "atom_properties.h"
#include "molecule.h"
#include "report_values.h"
#include "trajectory_file.h"
#include "vibration_files.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

struct JobFolderResults
{
    bool reportFound = false; // <job name>.out could be read
    ReportValues report;

    // Each is there when its file is there and could be read.
    std::optional<TrajectoryFile> optimizationPath; // xtbopt.log, one frame per cycle
    std::optional<Molecule> optimizedStructure;     // xtbopt.xyz
    std::optional<TrajectoryFile> dynamics;         // xtb.trj, one frame per dump step
    std::optional<QVector<SpectrumLine>> spectrum;  // vibspectrum
    std::optional<VibrationalModes> normalModes;    // g98.out
    std::optional<QVector<double>> charges;         // charges, per atom
    std::optional<QVector<BondOrder>> bondOrders;   // wbo

    // One line per file that is there but could not be read, such as
    // "xtb.trj: the text ends inside frame 35, after 4 of its 9 atoms".
    QStringList problems;

    // The reason given among the problems for the side file `name`; empty when it
    // read well or is not there.
    QString problemWith(const QString &name) const;
};

// Reads <folder>/<job name>.out, and nothing else: all that a job's row needs. Facts
// only; how the job ended is the job core's to decide from them (refineOutcome() in
// jobs/).
JobFolderResults readJobReport(const QString &folder, const QString &jobName);

// Adds the side files present in the folder to what readJobReport() gave. A
// trajectory whose last frame was cut off when the job died keeps its complete
// frames, and the cut is named among the problems. Gives up on a trajectory between
// two pieces of it once `stop` is set.
void readSideFiles(const QString &folder, JobFolderResults &results, const std::atomic<bool> &stop);

Q_DECLARE_METATYPE(JobFolderResults)
