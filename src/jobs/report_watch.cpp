/*
 * Looks at a report file and emits at most one signal per check, none when nothing has changed.
 * The timer or a direct caller runs check(), which compares the remembered start and end with the
 * file and reads on from the remembered size. A failure drops that memory through restart(), so
 * the next successful read comes as rewritten.
 */
#include "report_watch.h"

#include "common/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// How much of the report is read again, at its start and at the end of what was read,
// to tell a grown report from one written anew.
constexpr qint64 probeBytes = qint64(64) * 1024;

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
    if (QFileInfo(reportPath).isDir()) {
        restart();
        emit unreadable(systemErrorText(EISDIR));
        return;
    }
    QFile file(reportPath);
    const auto failed = [&] {
        restart();
        emit unreadable(file.errorString());
    };
    if (!file.open(QIODevice::ReadOnly))
        return failed();

    if (known && file.size() >= size) {
        const QByteArray start = file.read(head.size());
        const bool seeked = file.seek(size - tail.size());
        const QByteArray end = file.read(tail.size());
        if (file.error() != QFileDevice::NoError)
            return failed();
        if (seeked && start == head && end == tail) {
            const QByteArray added = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return failed();
            if (added.isEmpty())
                return;
            size += added.size();
            // A report first seen while short goes on filling its head until that holds
            // probeBytes.
            if (head.size() < probeBytes)
                head = (head + added).left(int(probeBytes));
            tail = (tail + added).right(int(probeBytes));
            // Emitted after the state is up to date, so a slot that calls restart() is not
            // overruled.
            emit appended(added);
            return;
        }
        file.seek(0);
    }
    const qint64 fileSize = file.size();
    // With a limit of 100, a file of 250 bytes is read from byte 150 on.
    const qint64 skipped = readLimit > 0 && fileSize > readLimit ? fileSize - readLimit : 0;
    // Taken from the file's true start even when the read begins later, because the next check
    // compares from byte 0.
    head = file.read(probeBytes);
    file.seek(skipped);
    const QByteArray read = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed();
    known = true;
    // Counts the bytes really read, since the file may have grown after fileSize was taken.
    size = skipped + read.size();
    tail = read.right(int(probeBytes));
    emit rewritten(read, skipped);
}
