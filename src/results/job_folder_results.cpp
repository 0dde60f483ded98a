#include "job_folder_results.h"

#include "common/paths.h"
#include "common/regular_file.h"
#include "report_reader.h"
#include "structure_files.h"

#include <QFileInfo>

namespace {

// Side files read whole are small (xtbopt.xyz of a large molecule is a few MB, a
// g98.out of 1,000 atoms some 70 MB); a larger one is not held in memory.
constexpr qint64 largestWholeSideFile = qint64(256) << 20;

// A file that is there but cannot be used is named among the problems, with the
// reason; one that is not there is no problem.
void noteProblem(QStringList &problems, const QString &name, const QString &why)
{
    problems << name + QStringLiteral(": ") + why;
}

// Frames of a trajectory file, indexed; the complete ones stay when the last was cut
// off.
std::optional<TrajectoryFile> indexSideFile(const QString &folder, const QString &name,
                                            QStringList &problems, const std::atomic<bool> &stop)
{
    const QString path = paths::join(folder, name);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    TrajectoryScan scan = indexTrajectoryFile(path, stop);
    if (!scan.problem.isEmpty())
        noteProblem(problems, name, scan.problem);
    return std::move(scan.frames);
}

template <typename T>
std::optional<T> readWith(Result<T> (*read)(const QByteArray &), const QString &folder,
                          const QString &name, QStringList &problems)
{
    const QString path = paths::join(folder, name);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const Result<QByteArray> bytes = readRegularFile(path, largestWholeSideFile);
    if (const QString *why = errorOf(bytes)) {
        noteProblem(problems, name, *why);
        return std::nullopt;
    }
    Result<T> result = read(std::get<QByteArray>(bytes));
    if (const QString *error = errorOf(result)) {
        noteProblem(problems, name, *error);
        return std::nullopt;
    }
    return std::get<T>(std::move(result));
}

} // namespace

QString JobFolderResults::problemWith(const QString &name) const
{
    const QString prefix = name + QStringLiteral(": ");
    for (const QString &problem : problems)
        if (problem.startsWith(prefix))
            return problem.mid(prefix.size());
    return QString();
}

JobFolderResults readJobReport(const QString &folder, const QString &jobName)
{
    JobFolderResults results;
    const QString reportName = jobName + QStringLiteral(".out");
    const QString path = paths::join(folder, reportName);
    if (!QFileInfo::exists(path))
        return results;
    Result<RegularFile> opened = RegularFile::open(path);
    if (const QString *why = errorOf(opened)) {
        noteProblem(results.problems, reportName, *why);
        return results;
    }
    // Read in pieces: a report of gigabytes costs its values, not its size.
    ReportReader reader;
    if (const std::optional<QString> failed =
            std::get<RegularFile>(opened).readPieces(0, [&](const char *bytes, qsizetype size) {
                reader.feed(bytes, size);
                return true;
            })) {
        noteProblem(results.problems, reportName, *failed);
        return results;
    }
    results.report = reader.values();
    results.reportFound = true;
    return results;
}

void readSideFiles(const QString &folder, JobFolderResults &results, const std::atomic<bool> &stop)
{
    QStringList &problems = results.problems;
    results.optimizationPath = indexSideFile(folder, QStringLiteral("xtbopt.log"), problems, stop);
    results.optimizedStructure = readWith(readXyz, folder, QStringLiteral("xtbopt.xyz"), problems);
    results.dynamics = indexSideFile(folder, QStringLiteral("xtb.trj"), problems, stop);
    results.spectrum = readWith(readVibSpectrum, folder, QStringLiteral("vibspectrum"), problems);
    results.normalModes = readWith(readG98Modes, folder, QStringLiteral("g98.out"), problems);
    results.charges = readWith(readCharges, folder, QStringLiteral("charges"), problems);
    results.bondOrders = readWith(readBondOrders, folder, QStringLiteral("wbo"), problems);
}
