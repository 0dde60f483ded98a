// Following a running job's report off the GUI thread: on a thread of its own a
// ReportWatch looks at the file at an interval and feeds a ReportReader, and only
// what is new crosses to the follower, queued. A window that follows a long run thus
// does the work of the new lines alone, and even the first read of a large report
// (or of one written anew) never holds the window up.
#pragma once

#include "results/report_values.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThread>

#include <chrono>

// What a live report gave since the last progress.
struct ReportProgress
{
    // The report was read from its start (the first time, or after it was written
    // anew): drop what was taken before.
    bool startOver = false;
    // Every value read so far, except that cycles and mdSteps hold only the entries
    // that are new since the last progress.
    ReportValues values;
};

Q_DECLARE_METATYPE(ReportProgress)

// Adds a progress to the values taken so far: afterwards they equal the values of
// reading the report up to there at once.
void takeProgress(ReportValues &values, const ReportProgress &progress);

class LiveReport : public QObject
{
    Q_OBJECT
  public:
    // Starts following once the event loop runs again, so that a receiver connected
    // right after construction gets every progress: a first look, then one per interval.
    LiveReport(const QString &reportPath, std::chrono::milliseconds interval,
               QObject *parent = nullptr);
    // Stops the thread; a read under way is finished first.
    ~LiveReport() override;

  signals:
    // Emitted on the following thread: connect a receiver living elsewhere (queued).
    // Only when something changed: a new complete line, or the report written anew.
    void progressed(const ReportProgress &progress);
    // The report cannot be read now (not there yet, removed, no permission): why.
    // Once per reason; reading it again later starts over.
    void unreadable(const QString &reason);

  private:
    QThread thread;
};
