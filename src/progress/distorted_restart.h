// Past an imaginary frequency: when xtb finds a significant imaginary mode in a
// frequency job, it writes xtbhess.xyz, the geometry pushed along that mode. The job
// that follows optimizes from there, with the first job's settings, and takes the
// frequencies again.
#pragma once

#include "common/result.h"
#include "jobs/job_request.h"
#include "results/report_values.h"

#include <QByteArray>
#include <QString>

inline const QString distortedGeometryFile = QStringLiteral("xtbhess.xyz");

// The report of the job in the folder says xtb found a significant imaginary
// frequency, and the folder holds xtbhess.xyz as a regular file. Looks at the folder:
// call it off the GUI thread.
bool offersDistortedRestart(const QString &jobFolder, const ReportValues &report);

// Where the copy goes: "<job>_distorted.xyz" beside the job folder, where the job's
// structure is.
QString distortedCopyPath(const JobRequest &job);

// The job folder's xtbhess.xyz, read as a regular file of XYZ text; why not otherwise.
Result<QByteArray> readDistortedGeometry(const QString &jobFolder);

// The job to run next: the copy as its structure, the task "Optimization +
// Frequencies", the name "<job>_2", every other setting the job's own.
JobRequest distortedRestart(const JobRequest &job, const QString &copyPath);
