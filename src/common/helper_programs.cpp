/*
 * Turns a program folder and a helper's name into one path, trying the candidate folders in order
 * and falling back to the last.
 */
#include "helper_programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList helperFolders(const QString &programFolder)
{
    return {QDir::cleanPath(programFolder),
            QDir::cleanPath(programFolder + QStringLiteral("/../libexec/tovalin"))};
}

QString helperProgram(const QString &programFolder, const QString &name)
{
    const QStringList folders = helperFolders(programFolder);
    for (const QString &folder : folders) {
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.filePath();
    }
    return folders.last() + QLatin1Char('/') + name;
}

QString runningProgramFolder()
{
    // The link is the kernel's own, so neither argv[0] nor the working directory matters.
    return QFileInfo(QFile::decodeName("/proc/self/exe")).canonicalPath();
}
