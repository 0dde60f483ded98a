/*
 * Opens a path, checks through the open descriptor that it is a regular file, and reads it by
 * explicit offsets, so no read depends on a shared file position. The size is taken as a hint
 * only: the end of the file is where a read gives 0 bytes. readRegularFile() adds a size limit on
 * top, checked both before and after reading.
 */
#include "regular_file.h"

#include "system_error.h"

#include <QFile>
#include <QLocale>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts in steps of 1024 and ignores the user's locale: 1536 gives "1.5 kB".
QString dataSize(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// pread() until it gives something other than an interruption: the bytes read, 0 at
// the end of the file, -1 with errno set.
ssize_t readAt(int fd, char *into, qint64 size, qint64 offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, into, size_t(size), offset);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

Result<RegularFile> RegularFile::open(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    Descriptor opened(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (opened.fd < 0)
        return systemErrorText(errno);
    struct stat status = {};
    // Asks the descriptor and not the path, so the file checked is the one read later, even if the
    // name is given to another meanwhile.
    if (::fstat(opened.fd, &status) != 0)
        return systemErrorText(errno);
    if (S_ISDIR(status.st_mode))
        return systemErrorText(EISDIR);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("not a regular file");
    return RegularFile(std::move(opened));
}

qint64 RegularFile::size() const
{
    struct stat status = {};
    return ::fstat(descriptor.fd, &status) == 0 ? qint64(status.st_size) : 0;
}

Result<QByteArray> RegularFile::read(qint64 offset, qint64 length) const
{
    // Room for what the file holds now; a file that has grown since is read on.
    QByteArray bytes(int(std::clamp<qint64>(size() - offset, 0, length)), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        // A full buffer does not prove the end of the file. With 10 bytes in the file and a length
        // of 100, the buffer starts at 10, fills, grows to 100, and the next read gives 0; the
        // truncate below then cuts it back to 10, dropping the unwritten rest.
        if (filled == bytes.size()) {
            if (filled == length)
                break;
            bytes.resize(int(std::min<qint64>(length, filled + pieceBytes)));
        }
        const ssize_t got =
            readAt(descriptor.fd, bytes.data() + filled, bytes.size() - filled, offset + filled);
        if (got < 0)
            return systemErrorText(errno);
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(int(filled));
    return bytes;
}

std::optional<QString>
RegularFile::readPieces(qint64 offset,
                        const std::function<bool(const char *, qsizetype)> &take) const
{
    QByteArray piece(int(pieceBytes), Qt::Uninitialized);
    for (;;) {
        const ssize_t got = readAt(descriptor.fd, piece.data(), piece.size(), offset);
        if (got < 0)
            return systemErrorText(errno);
        // Stopping early at the wish of take counts as success, just like reaching the end.
        if (got == 0 || !take(piece.constData(), qsizetype(got)))
            return std::nullopt;
        offset += got;
    }
}

Result<QByteArray> readRegularFile(const QString &path, qint64 largest)
{
    Result<RegularFile> opened = RegularFile::open(path);
    if (const QString *why = errorOf(opened))
        return *why;
    const RegularFile &file = std::get<RegularFile>(opened);
    const auto tooLarge = [&](qint64 size) {
        return QStringLiteral("too large to read: %1, more than %2")
            .arg(dataSize(size), dataSize(largest));
    };
    // Refuses a file already too large before any memory is set aside for it.
    if (file.size() > largest)
        return tooLarge(file.size());
    // One byte more than allowed tells a file that grew past the limit since.
    Result<QByteArray> bytes = file.read(0, largest + 1);
    if (const QByteArray *read = std::get_if<QByteArray>(&bytes); read && read->size() > largest)
        return tooLarge(read->size());
    return bytes;
}
