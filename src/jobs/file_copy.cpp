/*
 * Copies through plain descriptors in an order that protects the source: open and inspect it,
 * compare it with the destination, and only then remove the old destination and write a new one. A
 * failure after the removal leaves the destination missing or incomplete.
 */
#include "file_copy.h"

#include "common/descriptor.h"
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
    // Opening a directory read-only succeeds, so it has to be turned away here, before the old
    // destination is removed.
    if (S_ISDIR(from.st_mode))
        return systemErrorText(EISDIR);

    const QByteArray target = QFile::encodeName(destination);
    // stat() follows links, so a symbolic or hard link to the source counts as the same file.
    // Without this test the unlink below could remove the source's only name.
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0 && existing.st_dev == from.st_dev &&
        existing.st_ino == from.st_ino)
        return QStringLiteral("source and destination are the same file");

    // A copy left by an earlier run may be read-only, and a link there would lead the
    // write elsewhere: the old entry goes and a new file takes its place.
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        return systemErrorText(errno);
    Descriptor out;
    out.fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out.fd < 0)
        return systemErrorText(errno);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return systemErrorText(errno);
        }
        for (ssize_t done = 0; done < got;) {
            // write() may take less than asked: if 40000 of 65536 bytes go out, the next round
            // writes the remaining 25536.
            const ssize_t put = ::write(out.fd, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return systemErrorText(errno);
            }
            done += put;
        }
    }
    // The umask does not apply to fchmod(): a 0664 source stays 0664 where open() under umask 022
    // would give 0644.
    if (::fchmod(out.fd, from.st_mode & 07777) != 0)
        return systemErrorText(errno);
    // Some file systems, NFS among them, report a failed write only at close.
    if (::close(out.release()) != 0)
        return systemErrorText(errno);
    return std::nullopt;
}
