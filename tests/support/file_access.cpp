/*
 * Small helpers that report file trouble through plain return values, so a test can compare or
 * poll them. holdsALine and readPid both go through readFile and so also see its "<no file>" text.
 */
#include "file_access.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<no file>";
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

mode_t modeBits(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool holdsALine(const QString &path)
{
    // "<no file>" has no line feed, so a missing file gives false.
    return readFile(path).contains('\n');
}

pid_t readPid(const QString &path)
{
    // A missing or empty file gives 0, as toInt does for text that is no number.
    return readFile(path).trimmed().toInt();
}

QStringList treeOf(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order; sorting makes two listings comparable.
    found.sort();
    return found;
}
