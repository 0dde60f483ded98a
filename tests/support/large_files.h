// Files of gigabytes that take no disk space, and how much this process has read, for
// the tests that a file is read where needed and never whole.
#pragma once

#include "common/descriptor.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// A sparse file of `size` bytes that holds `bytes` at `offset` and zeros elsewhere;
// only the blocks of `bytes` take space.
inline bool makeSparseFile(const QString &path, qint64 size, qint64 offset, const QByteArray &bytes)
{
    Descriptor file(::open(QFile::encodeName(path).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    return file.fd >= 0 && ::ftruncate(file.fd, size) == 0 &&
           ::pwrite(file.fd, bytes.constData(), size_t(bytes.size()), offset) == bytes.size();
}

// Bytes this process has read from files and pipes so far (rchar of /proc/self/io).
inline qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}
