/*
 * Escapes and encodes the line before taking the lock, so threads wait for one another only during
 * the write and the flush.
 */
#include "line_printer.h"

#include <cstdio>
#include <mutex>

void printLine(const QString &line)
{
    static std::mutex lock;
    QString oneLine = line;
    oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
    const QByteArray bytes = oneLine.toUtf8() + '\n';
    const std::lock_guard<std::mutex> guard(lock);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}
