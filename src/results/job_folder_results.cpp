/*
 * Collects a finished job's report and side files into one JobFolderResults. Each file is read on
 * its own, so a missing or unreadable one leaves its member unset and the others are still tried.
 * The helpers share one problems list and append to it as they go, so its lines follow the order
 * of the reads in readJobFolder(). A missing file adds no line.
 */
#include "job_folder_results.h"

#include "common/paths.h"
#include "report_reader.h"
#include "structure_files.h"
#include "trajectory_reader.h"

#include <QFile>

namespace {

// The file's bytes; nothing when it is not there. A file that is there but cannot
// be read is named among the problems.
std::optional<QByteArray> readSideFile(const QString &folder, const QString &name,
                                       QStringList &problems)
{
    QFile file(paths::join(folder, name));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        problems << name + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll() has no error return, so only error() tells a failed read from an empty file. Bytes
    // read before a failure are dropped.
    if (file.error() != QFileDevice::NoError) {
        problems << name + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    return bytes;
}

// Frames of a trajectory file; the complete ones stay when the last was cut off.
std::optional<Trajectory> readTrajectoryFile(const QString &folder, const QString &name,
                                             QStringList &problems)
{
    const std::optional<QByteArray> bytes = readSideFile(folder, name, problems);
    if (!bytes)
        return std::nullopt;
    TrajectoryReader reader;
    reader.readWhole(*bytes);
    // An error does not end the function: a file cut off inside frame 35 adds a problem and still
    // returns the 34 frames before it.
    if (!reader.error().isEmpty())
        problems << name + QStringLiteral(": ") + reader.error();
    // A trajectory that is returned therefore has at least one frame.
    if (reader.trajectory().frames.isEmpty())
        return std::nullopt;
    return reader.trajectory();
}

// T is deduced from the reader function passed in. The result holds either a T or an error text,
// so once the text is ruled out, std::get cannot throw.
template <typename T>
std::optional<T> readWith(Result<T> (*read)(const QByteArray &), const QString &folder,
                          const QString &name, QStringList &problems)
{
    const std::optional<QByteArray> bytes = readSideFile(folder, name, problems);
    if (!bytes)
        return std::nullopt;
    Result<T> result = read(*bytes);
    if (const QString *error = std::get_if<QString>(&result)) {
        problems << name + QStringLiteral(": ") + *error;
        return std::nullopt;
    }
    return std::get<T>(std::move(result));
}

} // namespace

JobFolderResults readJobFolder(const QString &folder, const QString &jobName)
{
    JobFolderResults results;
    const QString reportName = jobName + QStringLiteral(".out");
    // An empty report file still counts as found, with its values left at their defaults.
    if (const std::optional<QByteArray> report =
            readSideFile(folder, reportName, results.problems)) {
        ReportReader reader;
        // Feeding the report whole lets the reader size its lists from the byte count: at 60 bytes
        // per MD line, 6,000,000 bytes reserve room for 100,001 steps at the first one.
        reader.feed(*report);
        results.report = reader.values();
        results.reportFound = true;
    }
    results.optimizationPath =
        readTrajectoryFile(folder, QStringLiteral("xtbopt.log"), results.problems);
    results.optimizedStructure =
        readWith(readXyz, folder, QStringLiteral("xtbopt.xyz"), results.problems);
    results.dynamics = readTrajectoryFile(folder, QStringLiteral("xtb.trj"), results.problems);
    results.spectrum =
        readWith(readVibSpectrum, folder, QStringLiteral("vibspectrum"), results.problems);
    results.normalModes =
        readWith(readG98Modes, folder, QStringLiteral("g98.out"), results.problems);
    return results;
}
