/*
 * Writes a whole file in two ways, straight over the path or through a ReplacementFile that takes
 * the path's place last, and hands back the reason for a failure or nothing.
 */
#include "text_file.h"

#include <QFile>

#include <sys/stat.h>

std::optional<QString> writeTextFile(const QString &path, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    // QFile buffers what it is given, so a full disk may show only at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    file.close();
    return std::nullopt;
}

std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes, FileSync sync)
{
    ReplacementFile file(path);
    struct stat existing;
    // lstat looks at a symbolic link itself, so a link is no regular file here and its bits are
    // not handed on.
    if (::lstat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        if (auto error = file.setMode(existing.st_mode & 07777))
            return error;
    if (auto error = file.append(bytes.constData(), size_t(bytes.size())))
        return error;
    return file.putInPlace(sync);
}
