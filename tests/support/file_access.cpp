/*
 * Gives tests plain file reading, writing and listing, with failures returned as values instead of
 * ending the test. holdsALine() and readPid() rest on readFile(), and snapshotOf() describes,
 * without following links, the paths that treeOf() lists.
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
    // The text returned for an unreadable file has no newline, so a missing file gives false.
    return readFile(path).contains('\n');
}

pid_t readPid(const QString &path)
{
    // Text that is no number, an unreadable file's included, gives 0.
    return readFile(path).trimmed().toInt();
}

FolderSnapshot snapshotOf(const QString &root)
{
    FolderSnapshot snapshot;
    for (const QString &relative : treeOf(root)) {
        const QString path = root + '/' + relative;
        struct stat info;
        // An entry that vanished since the listing is left out.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        FolderEntry entry;
        entry.mode = info.st_mode & 07777;
        if (S_ISDIR(info.st_mode))
            entry.what = "<folder>";
        else if (S_ISLNK(info.st_mode))
            entry.what = "<link> " + QFile::encodeName(QFile::symLinkTarget(path));
        else
            entry.what = readFile(path);
        snapshot.insert(relative, entry);
    }
    return snapshot;
}

QStringList treeOf(const QString &folder)
{
    QStringList found;
    // System makes broken links show up too; links to folders are listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order.
    found.sort();
    return found;
}
