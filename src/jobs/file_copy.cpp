/*
 * Copies a file in pieces of 64 KiB into a replacement that takes the destination's name only
 * after the last piece is written.
 */
#include "file_copy.h"

#include "common/descriptor.h"
#include "common/replacement_file.h"
#include "common/system_error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> copyFileWithMode(const QString &source, const QString &destination)
{
    Descriptor in;
    in.fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        return systemErrorText(errno);
    struct stat from;
    if (::fstat(in.fd, &from) != 0)
        return systemErrorText(errno);
    // Opening a directory for reading succeeds, so it has to be refused here.
    if (S_ISDIR(from.st_mode))
        return systemErrorText(EISDIR);

    // Device and inode together identify a file, which also catches links and other spellings of
    // the path. A destination that cannot be looked up counts as a different file.
    struct stat existing;
    if (::stat(QFile::encodeName(destination).constData(), &existing) == 0 &&
        existing.st_dev == from.st_dev && existing.st_ino == from.st_ino)
        return QStringLiteral("source and destination are the same file");

    // A copy left by an earlier run may be read-only: the new file takes its place
    // whatever its permission bits.
    ReplacementFile out(destination);
    // The mask drops the file type and keeps the permission and special bits: 0100755 becomes
    // 0755.
    if (auto error = out.setMode(from.st_mode & 07777))
        return error;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            // A signal interrupted the read before any data came, so it is tried again.
            if (errno == EINTR)
                continue;
            return systemErrorText(errno);
        }
        if (auto error = out.append(buffer, size_t(got)))
            return error;
    }
    return out.putInPlace(FileSync::None);
}
