// What the "Monitor output" pane must change when a followed report is read again.
// A report usually only grows: then just its end changes, and reading, decoding and
// laying out the whole text every second would freeze the window on a long run's
// report.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

class ReportFollower
{
public:
    struct Change
    {
        bool none = false; // the report is as it was: leave the pane alone
        int from = 0;      // keep the pane's first `from` characters, 0 for everything
        QString text;      // and put this after them
    };

    // Reads the open report. When it holds at least what was shown and both the
    // start of it and the end of what was shown are unchanged, only the bytes after
    // those are read: the report has grown. Otherwise it is read whole. Nothing when
    // reading fails (the file's error says why).
    std::optional<Change> follow(QFile &report);

    // The change that makes the pane show these bytes as reportText() reads them,
    // given that it shows what the previous change gave.
    Change update(const QByteArray &bytes);

    // Forget what the pane shows: the next change replaces everything.
    void reset();

private:
    Change changeFromSettled();

    QByteArray shown;
    bool showing = false;
    // Bytes up to and including the last line feed read so far, and the characters
    // they decode to: nothing after a line feed can change how what precedes it is
    // read (neither a UTF-8 sequence nor a CR LF pair spans it).
    int settledBytes = 0;
    int settledChars = 0;
};
