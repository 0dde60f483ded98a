/*
 * A follower object on LiveReport's own thread feeds the watch's bytes to a reader and emits,
 * through the LiveReport, what was added since its last emission. takeProgress() joins these
 * pieces again at the receiver. The counts of what was sent are used on the following thread
 * alone, so they need no lock.
 */
#include "live_report.h"

#include "jobs/report_watch.h"
#include "results/report_reader.h"

namespace {

// Lives on the following thread with its watch, and is deleted there when the thread
// ends.
class ReportFollower : public QObject
{
  public:
    ReportFollower(LiveReport *live, const QString &path, std::chrono::milliseconds interval)
        : live(live), path(path), interval(interval)
    {
    }

    // Runs on the following thread, so the watch and its timer belong to it.
    void start()
    {
        auto *watch = new ReportWatch(path, this);
        connect(watch, &ReportWatch::appended, this, [this](const QByteArray &bytes) {
            reader.feed(bytes);
            publish();
        });
        connect(watch, &ReportWatch::rewritten, this, [this](const QByteArray &bytes, qint64) {
            reader.reset();
            reader.feed(bytes);
            publish();
        });
        connect(watch, &ReportWatch::unreadable, this, [this](const QString &reason) {
            if (reason == lastProblem)
                return;
            lastProblem = reason;
            emit live->unreadable(reason);
        });
        // Looks at once instead of waiting out the first interval; the handlers are connected by
        // now.
        watch->check();
        watch->start(interval);
    }

  private:
    void publish()
    {
        // Cleared even if nothing is emitted below, so that the same reason is reported again
        // should the file become unreadable later.
        lastProblem.clear();
        const ReportValues &values = reader.values();
        const bool startOver = reader.generation() != sentGeneration;
        if (!startOver && values.lines == sentLines)
            return;
        if (startOver) {
            sentCycles = 0;
            sentSteps = 0;
        }
        ReportProgress progress;
        progress.startOver = startOver;
        progress.values = values;
        // With 7 cycles sent and 10 read, mid(7) gives the 3 new ones; after a start over the
        // count is 0 and all of them go.
        progress.values.cycles = values.cycles.mid(sentCycles);
        progress.values.mdSteps = values.mdSteps.mid(sentSteps);
        sentGeneration = reader.generation();
        sentLines = values.lines;
        sentCycles = values.cycles.size();
        sentSteps = values.mdSteps.size();
        emit live->progressed(progress);
    }

    LiveReport *live;
    QString path;
    std::chrono::milliseconds interval;
    ReportReader reader;
    // Stands for nothing sent yet, which makes the first publish() a start over.
    quint64 sentGeneration = ~quint64(0);
    qint64 sentLines = 0;
    int sentCycles = 0;
    int sentSteps = 0;
    QString lastProblem;
};

} // namespace

void takeProgress(ReportValues &values, const ReportProgress &progress)
{
    if (progress.startOver) {
        values = progress.values;
        return;
    }
    // Moved out first, because the assignment below replaces both lists with the new entries
    // alone.
    QVector<OptimizationCycle> cycles = std::move(values.cycles);
    QVector<MdStep> steps = std::move(values.mdSteps);
    cycles += progress.values.cycles;
    steps += progress.values.mdSteps;
    values = progress.values;
    values.cycles = std::move(cycles);
    values.mdSteps = std::move(steps);
}

LiveReport::LiveReport(const QString &reportPath, std::chrono::milliseconds interval,
                       QObject *parent)
    : QObject(parent)
{
    // A queued signal can carry this type to another thread only once it is registered.
    qRegisterMetaType<ReportProgress>();
    auto *follower = new ReportFollower(this, reportPath, interval);
    follower->moveToThread(&thread);
    // Deferred deletions still run as a thread finishes, so the follower and its child watch end
    // there.
    connect(&thread, &QThread::finished, follower, &QObject::deleteLater);
    thread.setObjectName(QStringLiteral("live report"));
    thread.start();
    // The first look only once the maker's event loop runs again: it may find
    // everything, and whoever made this connects to it first.
    QMetaObject::invokeMethod(
        this,
        [follower] { QMetaObject::invokeMethod(follower, [follower] { follower->start(); }); },
        Qt::QueuedConnection);
}

LiveReport::~LiveReport()
{
    // The follower emits through this object, so its thread must have ended before the members go.
    thread.quit();
    thread.wait();
}
