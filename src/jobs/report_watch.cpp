#include "report_watch.h"

#include "common/regular_file.h"

#include <algorithm>

namespace {

// How much of the report is read again, at its start and at the end of what was read,
// to tell a grown report from one written anew.
constexpr qint64 probeBytes = qint64(64) * 1024;
// The most one signal carries: a report that grew by gigabytes arrives in pieces.
constexpr qint64 pieceBytes = qint64(64) << 20;

} // namespace

ReportWatch::ReportWatch(const QString &path, QObject *parent) : QObject(parent), reportPath(path)
{
    connect(&timer, &QTimer::timeout, this, &ReportWatch::check);
}

void ReportWatch::start(std::chrono::milliseconds interval)
{
    timer.start(interval);
}

void ReportWatch::stop()
{
    timer.stop();
}

void ReportWatch::restart()
{
    known = false;
    size = 0;
    head.clear();
    tail.clear();
}

void ReportWatch::check()
{
    Result<RegularFile> opened = RegularFile::open(reportPath);
    if (const QString *why = errorOf(opened)) {
        restart();
        emit unreadable(*why);
        return;
    }
    const RegularFile &file = std::get<RegularFile>(opened);
    const qint64 fileSize = file.size();
    if (known && fileSize >= size) {
        const Result<QByteArray> start = file.read(0, head.size());
        const Result<QByteArray> end = file.read(size - tail.size(), tail.size());
        if (const QString *why = errorOf(start) ? errorOf(start) : errorOf(end)) {
            restart();
            emit unreadable(*why);
            return;
        }
        const bool grown = std::get<QByteArray>(start) == head && std::get<QByteArray>(end) == tail;
        // A follower that shows only the end need not read more than that end.
        if (grown && (readLimit == 0 || fileSize - size <= readLimit)) {
            readOn(file, fileSize, false);
            return;
        }
    }
    const qint64 skipped = readLimit > 0 && fileSize > readLimit ? fileSize - readLimit : 0;
    const Result<QByteArray> start = file.read(0, probeBytes);
    if (const QString *why = errorOf(start)) {
        restart();
        emit unreadable(*why);
        return;
    }
    known = true;
    size = skipped;
    head = std::get<QByteArray>(start);
    tail.clear();
    readOn(file, fileSize, true);
}

void ReportWatch::readOn(const RegularFile &file, qint64 fileSize, bool anew)
{
    const qint64 skipped = size;
    do {
        const Result<QByteArray> read = file.read(size, std::min(fileSize - size, pieceBytes));
        if (const QString *why = errorOf(read)) {
            restart();
            emit unreadable(*why);
            return;
        }
        const QByteArray &bytes = std::get<QByteArray>(read);
        if (bytes.isEmpty() && !anew)
            return;
        // A head short of probeBytes that holds all that was read grows with it.
        if (head.size() < probeBytes && head.size() == size)
            head = (head + bytes).left(int(probeBytes));
        size += bytes.size();
        tail = (tail + bytes).right(int(probeBytes));
        if (anew)
            emit rewritten(bytes, skipped);
        else
            emit appended(bytes);
        anew = false;
        if (bytes.isEmpty())
            return;
    } while (size < fileSize);
}
