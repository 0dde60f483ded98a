#include "file_copy.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor when it leaves scope.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::optional<QString> copyFileWithMode(const QString &source, const QString &destination)
{
    Descriptor in;
    in.fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        return systemError(errno);
    struct stat from;
    if (::fstat(in.fd, &from) != 0)
        return systemError(errno);
    if (S_ISDIR(from.st_mode))
        return systemError(EISDIR);

    const QByteArray target = QFile::encodeName(destination);
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0 && existing.st_dev == from.st_dev &&
        existing.st_ino == from.st_ino)
        return QStringLiteral("source and destination are the same file");

    // A copy left by an earlier run may be read-only, and a link there would lead the
    // write elsewhere: the old entry goes and a new file takes its place.
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        return systemError(errno);
    Descriptor out;
    out.fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out.fd < 0)
        return systemError(errno);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.fd, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return systemError(errno);
            }
            done += put;
        }
    }
    if (::fchmod(out.fd, from.st_mode & 07777) != 0)
        return systemError(errno);
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0)
        return systemError(errno);
    return std::nullopt;
}
