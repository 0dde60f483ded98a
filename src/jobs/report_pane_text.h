// What the "Monitor output" pane must change when a followed report has grown or been
// written anew. Usually only its end changes: decoding and laying out the whole text
// every second would freeze the window on a long run's report.
#pragma once

#include <QByteArray>
#include <QString>

class ReportPaneText
{
  public:
    struct Change
    {
        bool none = false; // the pane shows these bytes already: leave it alone
        int from = 0;      // keep the pane's first `from` characters, 0 for everything
        QString text;      // and put this after them
    };

    // The report grew by these bytes.
    Change appended(const QByteArray &bytes);
    // The report now holds these bytes.
    Change replaced(const QByteArray &bytes);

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
