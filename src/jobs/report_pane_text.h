// What the "Monitor output" pane must change when a followed report has grown or been
// written anew. Usually only its end changes: decoding and laying out the whole text
// every second would freeze the window on a long run's report. Past a size limit the
// pane shows a first line that says how much of the report is left out and names the
// file, then the report's last part: a text editor cannot change a document of tens
// of megabytes without freezing for seconds.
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

    // A report of up to `limit` bytes is shown whole (no limit: 0). A larger one is
    // shown from a line start within its last `window` bytes; as it grows on, the
    // part shown is cut back to that once it has grown to twice the window.
    explicit ReportPaneText(const QString &reportPath = {}, qint64 limit = 0, qint64 window = 0);

    // The report grew by these bytes.
    Change appended(const QByteArray &bytes);
    // The report now holds these bytes after its first `skipped`, which were not read.
    Change replaced(const QByteArray &bytes, qint64 skipped = 0);

    // Forget what the pane shows: the next change replaces everything.
    void reset();

  private:
    Change changeFromSettled();
    Change cutToWindow();
    QString leftOutLine() const;

    QString reportPath;
    qint64 limit = 0;
    qint64 window = 0;

    QByteArray shown;   // the report's bytes the pane shows
    qint64 skipped = 0; // the report's bytes before them, left out
    bool showing = false;
    // Bytes up to and including the last line feed read so far, and the characters
    // they decode to: nothing after a line feed can change how what precedes it is
    // read (neither a UTF-8 sequence nor a CR LF pair spans it).
    int settledBytes = 0;
    int settledChars = 0;
};
