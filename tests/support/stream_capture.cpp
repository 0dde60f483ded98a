/*
 * Points a stream's file descriptor at a temporary file and later back at a saved duplicate, so
 * child processes are captured too.
 */
#include "stream_capture.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

StreamCapture::StreamCapture(FILE *stream)
    : stream(stream), fileName(dir.filePath(QStringLiteral("captured")))
{
    // Text buffered earlier would otherwise land in the capture.
    std::fflush(stream);
    savedFd = ::dup(fileno(stream));
    // Appending: the program and the processes it starts write through the same file.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    ::dup2(fd, fileno(stream));
    ::close(fd);
}

StreamCapture::~StreamCapture()
{
    // Flushed while the descriptor still leads to the file, so late text stays captured.
    std::fflush(stream);
    ::dup2(savedFd, fileno(stream));
    ::close(savedFd);
}

QByteArray StreamCapture::text() const
{
    std::fflush(stream);
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList lines(const QByteArray &printed)
{
    QStringList result = QString::fromUtf8(printed).split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and ""; only that last empty piece goes.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}
