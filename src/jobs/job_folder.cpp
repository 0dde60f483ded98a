#include "job_folder.h"

#include "common/paths.h"
#include "common/text_file.h"
#include "file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace {

std::optional<QString> makeFolder(const QString &folder)
{
    // With an error code the call reports failure without throwing. Missing parent folders are
    // made too, and a folder that already exists is no error, so a job can be run again in place.
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return QStringLiteral("Error: could not create the job folder %1: %2")
            .arg(folder, QString::fromLocal8Bit(error.message().c_str()));
    return std::nullopt;
}

std::optional<QString> copyInto(const QString &source, const QString &destination)
{
    // A source that already lies in the job folder under the same name is an error here:
    // /w/a/mol.xyz with job folder /w/a ends the preparation with the "same file" reason.
    if (const auto error = copyFileWithMode(source, destination))
        return QStringLiteral("Error: could not copy %1 to %2: %3")
            .arg(source, destination, *error);
    return std::nullopt;
}

// GFN0-xTB reads its parameters from its working directory. A missing file is only
// warned about; a file that exists and cannot be copied ends the preparation. An
// empty xtb folder looks in the working directory.
std::optional<QString> copyGfn0Parameters(const JobRequest &request,
                                          const std::function<void(const QString &)> &warn)
{
    const QString name = QStringLiteral("param_gfn0-xtb.txt");
    const QString source = paths::join(request.xtbFolder, name);
    // isFile() follows links and is false for a directory or a dangling link, so these are warned
    // about like a missing file.
    if (!QFileInfo(source).isFile()) {
        // warn must hold a callable, as calling an empty std::function throws.
        warn(QStringLiteral("Warning: param_gfn0-xtb.txt not found in xtb directory"));
        return std::nullopt;
    }
    return copyInto(source, paths::join(request.jobFolder, name));
}

// A folder used again may hold symbolic links where the job's shell and xtb write
// (the report, xtb's side files): they would write through them into whatever the
// links lead to. The links go; what they lead to stays as it was.
void removeLinks(const QString &folder, const std::function<void(const QString &)> &warn)
{
    QStringList removed;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (entry.isSymLink() && QFile::remove(entry.filePath()))
            removed << entry.fileName();
    if (!removed.isEmpty())
        warn(QStringLiteral("Warning: removed the symbolic links %1 from the job folder %2: "
                            "the job would have written through them")
                 .arg(removed.join(QStringLiteral(", ")), folder));
}

} // namespace

std::optional<QString> prepareJobFolder(const JobRequest &request,
                                        const std::function<void(const QString &)> &warn)
{
    if (auto error = makeFolder(request.jobFolder))
        return error;
    removeLinks(request.jobFolder, warn);
    const QString structureCopy =
        paths::join(request.jobFolder, paths::fileName(request.structurePath));
    // A study writes each frame into its job folder as the job's own structure: there
    // is nothing to copy. A job of its own still refuses a copy onto itself.
    const bool writtenInPlace = request.study.isSet() && structureCopy == request.structurePath;
    if (!writtenInPlace)
        if (auto error = copyInto(request.structurePath, structureCopy))
            return error;
    if (request.settings.method == Method::Gfn0)
        if (auto error = copyGfn0Parameters(request, warn))
            return error;
    const QString inputFile = paths::join(request.jobFolder, QStringLiteral("input.inp"));
    // Without a sync, as a study writes one per job, by the thousand.
    if (const auto error =
            replaceFile(inputFile, request.controlInput.toLocal8Bit(), FileSync::None))
        return QStringLiteral("Error: could not write %1: %2").arg(inputFile, *error);
    return std::nullopt;
}
