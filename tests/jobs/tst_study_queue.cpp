// The jobs of a study on this computer take turns: at most the study's limit run at
// once, the rest wait in the study's row order and start as slots free, costing
// nothing meanwhile. Real shells run a stand-in for xtb that waits until its folder
// holds a file named "release".

#include "jobs/job_monitor.h"
#include "jobs/local_backend.h"
#include "stand_ins.h"
#include "support/case_folder.h"

#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The pid file is overwritten but runs.log is appended to, so a second run in the same folder
// would show as a second "started" line. The paths are relative, so each job leaves its marks in
// the folder its shell runs in.
const QByteArray waitsForRelease = "echo $$ > xtb.pid\n"
                                   "echo started >> runs.log\n"
                                   "while [ ! -e release ]; do sleep 0.02; done\n";

} // namespace

// Each test builds requests with study(), hands them to the backend and compares two views of what
// follows: the signals caught by the spies, and the files the shells leave in their job folders.
// The second shows that a job reported as waiting really ran nothing.
class TestStudyQueue : public standin::StandInTest
{
    Q_OBJECT
  private slots:
    void initTestCase() { adoptOrphansAndMoveToAFolder(); }
    void init();
    void cleanup();

    void jobsTakeTurnsInRowOrder();
    void aJobOfItsOwnStartsAtOnce();
    void stoppingAWaitingJobStartsNothing();
    void stoppingTheStudyLeavesNoSlotToTheWaiting();
    void aJobThatCannotStartFreesItsSlot();
    void waitingJobsOfAnEarlierRunWaitAgainInRowOrder();
    void aWaitingJobWithAReportIsNotRunAgain();

  private:
    // Six jobs of one study, rows 0 to 5, at most `atOnce` at once.
    QVector<JobRequest> study(int count, int atOnce, const QString &studyId = "study-1");
    QString jobFolder(int row) const { return folder->at(QStringLiteral("job_%1").arg(row)); }
    // A failing QVERIFY here returns from release() only; the calling test is marked as failed but
    // goes on.
    void release(int row) { QVERIFY(folder->write(QStringLiteral("job_%1/release").arg(row), "")); }
    // The rows whose shell has started, in the order they started.
    QList<int> startedRows() const;
    bool running(int row) const;

    std::unique_ptr<JobMonitor> carrier;
    std::unique_ptr<LocalBackend> backend;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> ended;
    std::unique_ptr<QSignalSpy> changed;
    // Filled by study(), so that signals, which carry only an id, can be read as rows.
    QHash<JobId, int> rowOf;
};

void TestStudyQueue::init()
{
    openCase();
    carrier = std::make_unique<JobMonitor>();
    backend = std::make_unique<LocalBackend>(carrier.get());
    // The spies are connected before any job is handed over, because some tests check signals sent
    // while startStudy() is still running.
    started = std::make_unique<QSignalSpy>(backend.get(), &JobBackend::started);
    ended = std::make_unique<QSignalSpy>(backend.get(), &JobBackend::ended);
    changed = std::make_unique<QSignalSpy>(backend.get(), &JobBackend::stateChanged);
    rowOf.clear();
}

void TestStudyQueue::cleanup()
{
    // Lets go of shells that are still looping, also after a check failed halfway. Eight rows
    // cover the largest study here, which has six; rows without a folder are skipped.
    for (int row = 0; row < 8; ++row)
        if (QFileInfo::exists(jobFolder(row)))
            release(row);
    // The backend was built on a pointer to the monitor, so it goes first.
    backend.reset();
    carrier.reset();
    closeCase();
}

// Prepares the folders and requests but starts nothing. For example, study(4, 1) gives job_0 to
// job_3, each request carrying its row and the limit of 1.
QVector<JobRequest> TestStudyQueue::study(int count, int atOnce, const QString &studyId)
{
    const QString xtbFolder = folder->at(QStringLiteral("xtb-bin"));
    QDir().mkpath(xtbFolder);
    folder->write(QStringLiteral("xtb-bin/xtb"), "#!/bin/sh\n" + waitsForRelease);
    ::chmod(QFile::encodeName(xtbFolder + QStringLiteral("/xtb")).constData(), 0755);
    QVector<JobRequest> requests;
    for (int row = 0; row < count; ++row) {
        JobRequest request;
        request.id = JobId::create();
        request.jobName = QStringLiteral("job_%1").arg(row);
        request.jobFolder = jobFolder(row);
        request.xtbFolder = xtbFolder;
        // For row 0 this sends the output to job_0.out, the report that
        // aWaitingJobWithAReportIsNotRunAgain() puts there by hand.
        request.finalCommand = QStringLiteral("> job_%1.out").arg(row);
        request.study = StudyPlace{studyId, row, atOnce};
        QDir().mkpath(request.jobFolder);
        rowOf.insert(request.id, row);
        requests.append(request);
    }
    return requests;
}

QList<int> TestStudyQueue::startedRows() const
{
    QList<int> rows;
    // An id that study() did not make becomes -1; the default of 0 would pass for the first row.
    for (const QList<QVariant> &signal : *started)
        rows << rowOf.value(signal.at(0).value<JobId>(), -1);
    return rows;
}

bool TestStudyQueue::running(int row) const
{
    const pid_t pid = folder->pid(QStringLiteral("job_%1/xtb.pid").arg(row));
    // Without a pid above zero the shell counts as not running, as for a job that has yet to
    // start.
    return pid > 0 && !hasEnded(pid);
}

void TestStudyQueue::jobsTakeTurnsInRowOrder()
{
    const QVector<JobRequest> requests = study(6, 2);
    backend->startStudy(requests);
    // Compared without waiting: the first two starts must be signalled before startStudy()
    // returns. Six jobs less two slots leaves four waiting.
    QCOMPARE(startedRows(), (QList<int>{0, 1}));
    QCOMPARE(backend->waitingCount(), 4);
    int waiting = 0;
    for (const QList<QVariant> &signal : *changed)
        waiting += signal.at(1).value<JobState>() == JobState::Waiting;
    QCOMPARE(waiting, 4);
    QTRY_VERIFY_WITH_TIMEOUT(running(0) && running(1), 10000);

    // The second ends first: the third takes its slot, the rest still wait.
    release(1);
    QTRY_COMPARE_WITH_TIMEOUT(startedRows(), (QList<int>{0, 1, 2}), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(running(2), 10000);
    // One freed slot lets in one job: row 0 still holds the other, and row 3 has not run.
    QVERIFY(running(0));
    QVERIFY(!QFileInfo::exists(jobFolder(3) + QStringLiteral("/runs.log")));
    release(0);
    QTRY_COMPARE_WITH_TIMEOUT(startedRows(), (QList<int>{0, 1, 2, 3}), 10000);
    // Rows 4 and 5 find their release file already there, so they end soon after starting, but
    // must still start in order.
    for (int row = 2; row < 6; ++row)
        release(row);
    QTRY_COMPARE_WITH_TIMEOUT(ended->size(), 6, 20000);
    QCOMPARE(startedRows(), (QList<int>{0, 1, 2, 3, 4, 5}));
    for (int row = 0; row < 6; ++row)
        QCOMPARE(folder->lines(QStringLiteral("job_%1/runs.log").arg(row)), QStringList{"started"});
    for (const QList<QVariant> &signal : *ended)
        QCOMPARE(signal.at(1).value<JobOutcome>().kind, JobOutcome::Completed);
    QCOMPARE(backend->waitingCount(), 0);
}

void TestStudyQueue::aJobOfItsOwnStartsAtOnce()
{
    QVector<JobRequest> requests = study(4, 1);
    backend->startStudy(requests.mid(0, 3));
    QCOMPARE(startedRows(), QList<int>{0});
    JobRequest single = requests[3];
    // An empty place takes row 3 out of the study, so it starts although row 0 holds the study's
    // only slot. Rows 1 and 2 stay waiting.
    single.study = StudyPlace();
    backend->start(single);
    QCOMPARE(startedRows(), (QList<int>{0, 3}));
    QCOMPARE(backend->waitingCount(), 2);
}

void TestStudyQueue::stoppingAWaitingJobStartsNothing()
{
    const QVector<JobRequest> requests = study(3, 1);
    backend->startStudy(requests);
    const Result<JobBackend::StopResult> stopped = backend->stop(requests[1].id);
    QVERIFY(!errorOf(stopped));
    QCOMPARE(std::get<JobBackend::StopResult>(stopped), JobBackend::StopResult::Stopped);
    QTRY_COMPARE_WITH_TIMEOUT(ended->size(), 1, 10000);
    QCOMPARE(ended->at(0).at(0).value<JobId>(), requests[1].id);
    QCOMPARE(ended->at(0).at(1).value<JobOutcome>().kind, JobOutcome::StoppedByUser);
    release(0);
    // The slot freed by row 0 passes over the stopped row 1 and goes to row 2.
    QTRY_COMPARE_WITH_TIMEOUT(startedRows(), (QList<int>{0, 2}), 10000);
    QVERIFY(!QFileInfo::exists(jobFolder(1) + QStringLiteral("/runs.log")));
}

void TestStudyQueue::stoppingTheStudyLeavesNoSlotToTheWaiting()
{
    const QVector<JobRequest> requests = study(5, 2);
    backend->startStudy(requests);
    QTRY_VERIFY_WITH_TIMEOUT(running(0) && running(1), 10000);
    QVector<JobId> ids;
    for (const JobRequest &request : requests)
        ids << request.id;
    QCOMPARE(backend->stopStudy(ids), std::nullopt);
    // Waiting jobs report an end too: two that ran and three that never started make five.
    QTRY_COMPARE_WITH_TIMEOUT(ended->size(), 5, 20000);
    for (const QList<QVariant> &signal : *ended)
        QCOMPARE(signal.at(1).value<JobOutcome>().kind, JobOutcome::StoppedByUser);
    QCOMPARE(startedRows(), (QList<int>{0, 1}));
    QVERIFY(!running(0) && !running(1));
    for (int row = 2; row < 5; ++row)
        QVERIFY(!QFileInfo::exists(jobFolder(row) + QStringLiteral("/runs.log")));
    QCOMPARE(backend->waitingCount(), 0);
}

void TestStudyQueue::aJobThatCannotStartFreesItsSlot()
{
    QVector<JobRequest> requests = study(3, 1);
    // With its folder gone, row 0 cannot start.
    QVERIFY(QDir(jobFolder(0)).removeRecursively());
    backend->startStudy(requests);
    QCOMPARE(ended->size(), 1);
    QCOMPARE(ended->at(0).at(1).value<JobOutcome>().kind, JobOutcome::CouldNotStart);
    QTRY_COMPARE_WITH_TIMEOUT(startedRows(), QList<int>{1}, 10000);
    // Row 1 now holds the only slot, so the failure let in one job and not both.
    QVERIFY(!startedRows().contains(2));
}

void TestStudyQueue::waitingJobsOfAnEarlierRunWaitAgainInRowOrder()
{
    const QVector<JobRequest> requests = study(4, 1);
    // Attached in any order, as the history lists them: they start in row order, one
    // at a time, once the turn that attached them is over.
    for (int row = 3; row >= 0; --row)
        backend->attach(requests[row], JobProcess());
    // If attach() started jobs itself, row 3 would take the slot, being attached first.
    QCOMPARE(started->size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(startedRows(), QList<int>{0}, 10000);
    for (int row = 0; row < 4; ++row) {
        QTRY_VERIFY_WITH_TIMEOUT(running(row), 10000);
        // Checked before the release: while row 2 runs, exactly three jobs have started.
        QCOMPARE(startedRows().size(), row + 1);
        release(row);
    }
    QTRY_COMPARE_WITH_TIMEOUT(ended->size(), 4, 20000);
    QCOMPARE(startedRows(), (QList<int>{0, 1, 2, 3}));
}

void TestStudyQueue::aWaitingJobWithAReportIsNotRunAgain()
{
    const QVector<JobRequest> requests = study(2, 1);
    // The program ended between starting the job and recording it: the report is
    // there, so it did start.
    QVERIFY(folder->write(QStringLiteral("job_0/job_0.out"), "report\n"));
    backend->attach(requests[0], JobProcess());
    backend->attach(requests[1], JobProcess());
    QTRY_COMPARE_WITH_TIMEOUT(ended->size(), 1, 10000);
    QCOMPARE(ended->at(0).at(0).value<JobId>(), requests[0].id);
    // The report shows that the job started but not how it ended.
    QCOMPARE(ended->at(0).at(1).value<JobOutcome>().kind, JobOutcome::Unknown);
    QTRY_COMPARE_WITH_TIMEOUT(startedRows(), QList<int>{1}, 10000);
    QVERIFY(!QFileInfo::exists(jobFolder(0) + QStringLiteral("/runs.log")));
}

// The waits above need the event loop of a core application, but no display.
QTEST_GUILESS_MAIN(TestStudyQueue)
#include "tst_study_queue.moc"
