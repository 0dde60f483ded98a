// Following one job's report file: what was appended since the last look, or that the
// file was written anew or cannot be read. Every follower of a report (the output
// pane, a progress window) has a watch of its own. A report usually only grows, so
// only its new bytes are read; its start and the end of what was read are read again
// to tell a grown report from one written anew. Only a regular file is read
// (regular_file.h), and in pieces of at most 64 MB.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class RegularFile;

class ReportWatch : public QObject
{
    Q_OBJECT
  public:
    explicit ReportWatch(const QString &path, QObject *parent = nullptr);

    QString path() const { return reportPath; }

    // Looks at the file now; the signals say what changed, before this returns.
    void check();
    // Checks at this interval from the event loop on, until stop().
    void start(std::chrono::milliseconds interval);
    void stop();
    // Forgets what was read: the next check reports the whole file as rewritten.
    void restart();
    // A read takes at most the file's last `bytes` (0: no limit); a follower that
    // shows only a report's end need not hold a 50 MB report, nor read what a report
    // grew by past that.
    void setReadLimit(qint64 bytes) { readLimit = bytes; }

  signals:
    // The file grew by these bytes.
    void appended(const QByteArray &bytes);
    // The file changed otherwise (or is read for the first time): these are its bytes
    // after the first `skipped`, which were left unread (see setReadLimit); past 64 MB,
    // the rest follows at once as appended().
    void rewritten(const QByteArray &bytes, qint64 skipped);
    // The file cannot be read now (missing, a folder, not a regular file, no
    // permission): why.
    void unreadable(const QString &reason);

  private:
    // Reads from `size` to the file's size in pieces: the first one as rewritten()
    // when the file is read anew, every other as appended().
    void readOn(const RegularFile &file, qint64 fileSize, bool anew);

    QString reportPath;
    QTimer timer;
    qint64 readLimit = 0;
    bool known = false;
    qint64 size = 0; // the file's size as far as it was read
    QByteArray head; // the file's first bytes, up to probeBytes
    QByteArray tail; // the last bytes read, up to probeBytes
};
