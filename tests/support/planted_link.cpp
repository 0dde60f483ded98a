/*
 * Sets up a link to a file of known bytes and tells what kind of entry stands at a path itself.
 */
#include "planted_link.h"

#include <QFile>

#include <sys/stat.h>

const QByteArray linkTargetBytes = "export PATH=\"$HOME/bin:$PATH\"\n";

bool plantLink(const QString &link, const QString &target)
{
    QFile file(target);
    // The flush makes a failed write show before the link is made; something already at link gives
    // false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(linkTargetBytes) == linkTargetBytes.size() && file.flush() &&
           QFile::link(target, link);
}

QString entryKind(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("link");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("other");
}
