/*
 * Decides whether a job can be followed up from its distorted geometry, reads and checks that
 * geometry, and derives the next request. The copy is not written here: its path is only computed
 * and put into the request.
 */
#include "distorted_restart.h"

#include "common/paths.h"
#include "common/regular_file.h"
#include "results/structure_files.h"

namespace {

// A geometry of a million atoms fits many times over.
constexpr qint64 largestGeometry = qint64(256) << 20;

} // namespace

bool offersDistortedRestart(const QString &jobFolder, const ReportValues &report)
{
    // The count is tested first, so a report without such a mode costs no file access.
    return report.significantImaginaryFrequencies > 0 &&
           !errorOf(RegularFile::open(paths::join(jobFolder, distortedGeometryFile)));
}

QString distortedCopyPath(const JobRequest &job)
{
    return paths::join(paths::folderPart(job.jobFolder),
                       job.jobName + QStringLiteral("_distorted.xyz"));
}

Result<QByteArray> readDistortedGeometry(const QString &jobFolder)
{
    const QString path = paths::join(jobFolder, distortedGeometryFile);
    Result<QByteArray> bytes = readRegularFile(path, largestGeometry);
    if (const QString *error = errorOf(bytes))
        return QStringLiteral("%1 cannot be read: %2").arg(path, *error);
    // Parsed only as a check: the molecule is dropped and the bytes are returned as read.
    const Result<Molecule> geometry = readXyz(std::get<QByteArray>(bytes));
    if (const QString *error = errorOf(geometry))
        return QStringLiteral("%1 is no XYZ file: %2").arg(path, *error);
    return bytes;
}

JobRequest distortedRestart(const JobRequest &job, const QString &copyPath)
{
    JobRequest next = job;
    // The suffix adds up: a restart of "a_2" is named "a_2_2".
    next.jobName = job.jobName + QStringLiteral("_2");
    next.structurePath = copyPath;
    next.settings.task = Task::OptimizationAndFrequencies;
    next.settings.selectedStructure = paths::fileName(copyPath);
    next.settings.jobName = next.jobName;
    return next;
}
