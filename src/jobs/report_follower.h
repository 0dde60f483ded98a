// What the "Monitor output" pane must change when a followed report is read again.
// A report usually only grows: then just its end changes, and decoding and laying
// out the whole text every second would freeze the window on a long run's report.
#pragma once

#include <QByteArray>
#include <QString>

class ReportFollower
{
  public:
    struct Change
    {
        bool none = false; // the report is as it was: leave the pane alone
        int from = 0;      // keep the pane's first `from` characters, 0 for everything
        QString text;      // and put this after them
    };

    // The change that makes the pane show the report's bytes as reportText() reads
    // them, given that it shows what the previous update gave.
    Change update(const QByteArray &bytes);

    // Forget what the pane shows: the next update replaces everything.
    void reset();

  private:
    QByteArray shown;
    bool showing = false;
    // Bytes up to and including the last line feed read so far, and the characters
    // they decode to: nothing after a line feed can change how what precedes it is
    // read (neither a UTF-8 sequence nor a CR LF pair spans it).
    int settledBytes = 0;
    int settledChars = 0;
};
