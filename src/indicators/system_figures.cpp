/*
 * Reads the kernel's text files afresh on each call and hands the text to the parsers. The
 * constructor and cpuPercent read the same file the same way, so consecutive CPU readings can be
 * compared.
 */
#include "system_figures.h"

#include "indicators/memory_use.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QByteArray readSmallFile(const QByteArray &path, bool stopAtLineEnd)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // One page holds /proc/meminfo and the first lines of /proc/stat; files in /proc
    // report no size, so the text is read until the end.
    char chunk[4096];
    QByteArray text;
    while (true) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // An error midway drops what was read so far, so a caller gets no half text.
        if (got < 0)
            text.clear();
        if (got <= 0)
            break;
        text.append(chunk, static_cast<int>(got));
        // Searching the newest chunk is enough, as a line end in an earlier one would have ended
        // the loop.
        if (stopAtLineEnd && std::memchr(chunk, '\n', static_cast<size_t>(got)))
            break;
    }
    ::close(fd);
    return text;
}

// cpu is initialised from statPath, so statPath has to stay declared before it in the class.
SystemFigures::SystemFigures(const QString &procRoot)
    : statPath(QFile::encodeName(procRoot + QStringLiteral("/stat"))),
      meminfoPath(QFile::encodeName(procRoot + QStringLiteral("/meminfo"))),
      cpu(parseCpuTimes(readSmallFile(statPath, true)))
{
}

double SystemFigures::cpuPercent()
{
    return cpu.next(parseCpuTimes(readSmallFile(statPath, true)));
}

double SystemFigures::memoryPercent() const
{
    return memoryUsedPercent(parseMemInfo(readSmallFile(meminfoPath, false)));
}
