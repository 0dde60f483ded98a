// A running job's report followed off the GUI thread: a real file that grows in
// random pieces, is written anew, or is not there yet, as xtb and a user make it.

#include "progress/live_report.h"
#include "results/report_reader.h"
#include "support/holds_throughout.h"
#include "support/xtb_runs.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

ReportValues readWhole(const QByteArray &report)
{
    ReportReader reader;
    reader.feed(report);
    return reader.values();
}

bool writeReport(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

// Everything a live report sent, taken in as a window does.
struct Follower
{
    explicit Follower(LiveReport &live)
    {
        QObject::connect(
            &live, &LiveReport::progressed, &context, [this](const ReportProgress &progress) {
                onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
                progresses << progress;
                takeProgress(values, progress);
            });
        QObject::connect(&live, &LiveReport::unreadable, &context,
                         [this](const QString &reason) { problems << reason; });
    }
    int startsOver() const
    {
        return std::count_if(progresses.begin(), progresses.end(),
                             [](const ReportProgress &p) { return p.startOver; });
    }

    QObject context;
    QVector<ReportProgress> progresses;
    ReportValues values;
    QStringList problems;
    bool onGuiThread = true;
};

} // namespace

class TestLiveReport : public QObject
{
    Q_OBJECT
  private slots:
    void growingReportArrivesAsItsNewEntries_data();
    void growingReportArrivesAsItsNewEntries();
    void reportWrittenAnewStartsOver();
    void missingReportIsSaidOnceThenFollowed();
};

void TestLiveReport::growingReportArrivesAsItsNewEntries_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("dynamics") << "md_ethanol_5ps_growth";
    QTest::newRow("optimization before a dynamics") << "omd_ethanol";
    QTest::newRow("optimization and frequencies") << "ohess_water";
}

// Pieces of any size, lines and UTF-8 sequences cut anywhere: what was taken equals
// the report read whole, each step and cycle came once, and only the first read
// started over. Nothing more comes while the report stays as it is.
void TestLiveReport::growingReportArrivesAsItsNewEntries()
{
    QFETCH(QString, run);
    const QByteArray report = xtbruns::report(run);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("job.out"));
    QVERIFY(writeReport(path, report.left(100), QIODevice::WriteOnly));

    LiveReport live(path, 10ms);
    Follower follower(live);
    QRandomGenerator random(42);
    for (int at = 100, written = 0; at < report.size(); ++written) {
        const int piece = 1 + int(random.bounded(3000));
        QVERIFY(writeReport(path, report.mid(at, piece), QIODevice::Append));
        at += piece;
        QTest::qWait(int(random.bounded(25)));
        // Every other piece is let through before the next: on a slow machine the
        // follower could otherwise take the whole report in one or two looks.
        if (written % 2)
            QTRY_COMPARE(follower.values.lines, readWhole(report.left(at)).lines);
    }
    const ReportValues whole = readWhole(report);
    QTRY_COMPARE(follower.values.lines, whole.lines);
    QVERIFY(follower.values == whole);
    QVERIFY(follower.progresses.size() > 3);
    QCOMPARE(follower.startsOver(), 1);
    QVERIFY(follower.progresses.first().startOver);
    int steps = 0, cycles = 0;
    for (const ReportProgress &progress : follower.progresses) {
        steps += progress.values.mdSteps.size();
        cycles += progress.values.cycles.size();
    }
    QCOMPARE(steps, whole.mdSteps.size());
    QCOMPARE(cycles, whole.cycles.size());
    QVERIFY(follower.onGuiThread);
    QVERIFY(follower.problems.isEmpty());

    // The report looks every 10 ms; nothing marks that no look finds more, so ten
    // looks' time is watched.
    const int sent = follower.progresses.size();
    QVERIFY_THROUGHOUT(follower.progresses.size() == sent, 100);
}

void TestLiveReport::reportWrittenAnewStartsOver()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("job.out"));
    QVERIFY(writeReport(path, xtbruns::report("opt_normal"), QIODevice::WriteOnly));
    LiveReport live(path, 10ms);
    Follower follower(live);
    QTRY_COMPARE(follower.values.cycles.size(), 4);

    const QByteArray dynamics = xtbruns::report("md_ethanol");
    QVERIFY(writeReport(path, dynamics, QIODevice::WriteOnly | QIODevice::Truncate));
    QTRY_VERIFY(follower.values == readWhole(dynamics));
    QCOMPARE(follower.startsOver(), 2);
    QVERIFY(follower.values.cycles.isEmpty());
}

// A job's report is not there until its shell has started: one line says why, not
// one per look, and the report is followed once it appears.
void TestLiveReport::missingReportIsSaidOnceThenFollowed()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("job.out"));
    LiveReport live(path, 10ms);
    Follower follower(live);
    QTRY_COMPARE(follower.problems.size(), 1);
    QCOMPARE(follower.problems.first(), QStringLiteral("No such file or directory"));
    // Ten looks' time: nothing marks that no look says it again.
    QVERIFY_THROUGHOUT(follower.problems.size() == 1, 100);
    QVERIFY(follower.progresses.isEmpty());

    const QByteArray report = xtbruns::report("md_methane");
    QVERIFY(writeReport(path, report, QIODevice::WriteOnly));
    QTRY_VERIFY(follower.values == readWhole(report));
    QVERIFY(follower.progresses.first().startOver);
    QCOMPARE(follower.problems.size(), 1);
}

QTEST_GUILESS_MAIN(TestLiveReport)
#include "tst_live_report.moc"
