/*
 * Sorts out which files named from outside the load dialog may be listed. A command-line argument
 * goes through absoluteStructurePath and a dropped URL through localFilePath; either yields a
 * plain path for structureFileRefusal, whose reason structureRefusalLine turns into the printed
 * line.
 */
#include "structure_candidates.h"

#include "common/system_error.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isStructureFileName(const QString &fileName)
{
    // "water.XYZ" and "Coord" pass; "coord.txt" does not, because the second name must match
    // whole.
    return fileName.endsWith(QLatin1String(".xyz"), Qt::CaseInsensitive) ||
           fileName.compare(QLatin1String("coord"), Qt::CaseInsensitive) == 0;
}

QString absoluteStructurePath(const QString &argument, const QString &workingFolder)
{
    // An absolute argument ignores the working folder. From /home/me/run, "../a//b.xyz" becomes
    // /home/me/a/b.xyz, worked out on the text alone.
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
}

std::optional<QString> localFilePath(const QUrl &url)
{
    if (!url.isLocalFile() || !url.path().startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url.path();
}

std::optional<QString> structureFileRefusal(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status;
    // stat follows links, so a link is judged by its target's type but by its own name.
    if (::stat(encoded.constData(), &status) != 0)
        return systemErrorText(errno);
    // The type comes before the name, so a folder called x.xyz is reported as a folder.
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    if (!isStructureFileName(path.section(QLatin1Char('/'), -1)))
        return QStringLiteral("only XYZ files (*.xyz) and files named coord are structures");
    // Opened rather than judged by its permission bits, so that the reason is the
    // one a read would meet (access lists, capabilities and security modules count).
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return systemErrorText(errno);
    ::close(descriptor);
    return std::nullopt;
}

QString structureRefusalLine(const QString &structure, const QString &reason)
{
    // Both values go into one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("Error: could not open structure %1: %2").arg(structure, reason);
}
