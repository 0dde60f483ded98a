/*
 * Writes a new file under a temporary name and moves it over the target in one rename. The first
 * error is kept in failure, and later steps return it without touching the file, so a partly
 * written file is never put in place. Until the rename succeeds, the destructor removes the
 * temporary file.
 */
#include "replacement_file.h"

#include "system_error.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReplacementFile::ReplacementFile(const QString &path) : target(QFile::encodeName(path))
{
    // In the same folder, so that the rename never crosses file systems.
    const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            folder + ".tovalin-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        // O_EXCL refuses a name already taken, a symbolic link included, so nothing existing is
        // written to; only that error leads to another random name.
        file.fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd >= 0 || errno != EEXIST)
            break;
    }
    if (file.fd < 0)
        failWithErrno();
    else
        madeOnDisk = true;
}

ReplacementFile::~ReplacementFile()
{
    if (madeOnDisk)
        ::unlink(temporary.constData());
}

std::optional<QString> ReplacementFile::failWithErrno()
{
    failure = systemErrorText(errno);
    return failure;
}

std::optional<QString> ReplacementFile::append(const char *data, size_t size)
{
    if (failure)
        return failure;
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(file.fd, data + done, size - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return failWithErrno();
        }
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += size_t(put);
    }
    return std::nullopt;
}

std::optional<QString> ReplacementFile::setMode(mode_t mode)
{
    if (failure)
        return failure;
    if (::fchmod(file.fd, mode) != 0)
        return failWithErrno();
    return std::nullopt;
}

std::optional<QString> ReplacementFile::putInPlace(FileSync sync)
{
    if (failure)
        return failure;
    if (sync == FileSync::BeforeRename && ::fdatasync(file.fd) != 0)
        return failWithErrno();
    // Some file systems report a failed write only at close, so a close that fails must keep the
    // rename from happening.
    if (::close(file.release()) != 0 || ::rename(temporary.constData(), target.constData()) != 0)
        return failWithErrno();
    madeOnDisk = false;
    return std::nullopt;
}
