// The job model's read of an ended job's folder: the report, which is all its row
// needs, and nothing else of the folder, whatever trajectories lie beside it; and for a
// completed job that asked for constraints, whether xtb kept them.

#include "common/descriptor.h"
#include "jobs/job_model.h"
#include "jobs/job_monitor.h"
#include "jobs/local_backend.h"
#include "results/job_folder_results.h"
#include "results/result_figures.h"
#include "support/xtb_runs.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The names of the files opened in the folder since the watch began.
class OpenedFiles
{
  public:
    explicit OpenedFiles(const QString &folder) : watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        valid = watch.fd >= 0 &&
                ::inotify_add_watch(watch.fd, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
    }
    bool isValid() const { return valid; }

    QStringList names() const
    {
        QStringList opened;
        alignas(inotify_event) char events[64 * 1024];
        ssize_t got = 0;
        while ((got = ::read(watch.fd, events, sizeof events)) > 0) {
            for (char *at = events; at < events + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && !opened.contains(QFile::decodeName(event->name)))
                    opened << QFile::decodeName(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        opened.sort();
        return opened;
    }

  private:
    Descriptor watch;
    bool valid = false;
};

} // namespace

class TestJobModel : public QObject
{
    Q_OBJECT
  private slots:
    void endedJobReadsItsReportAlone();
    void constraintsNotKeptAreTheOutcome();
};

// A dynamics' folder with an optimization's files beside it, as a folder used for an
// --omd job holds them: the row's outcome, summary and figures come from the report,
// and no side file is opened.
void TestJobModel::endedJobReadsItsReportAlone()
{
    QTemporaryDir folder;
    for (const QString &run : {QStringLiteral("ohess_water"), QStringLiteral("md_methane")}) {
        const QDir from(xtbruns::folder(run));
        for (const QString &name : from.entryList(QDir::Files)) {
            QFile::remove(folder.filePath(name));
            QVERIFY(QFile::copy(from.filePath(name), folder.filePath(name)));
        }
    }
    JobRequest request;
    request.id = JobId::create();
    request.jobName = QStringLiteral("job");
    request.jobFolder = folder.path();
    JobMonitor carrier;
    LocalBackend backend(&carrier);
    JobModel model;
    model.add(request, &backend);
    QSignalSpy ended(&model, &JobModel::jobEnded);

    const OpenedFiles opened(folder.path());
    QVERIFY(opened.isValid());
    model.markEnded(request.id, JobOutcome::fromWaitStatus(0));
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(opened.names(), QStringList{QStringLiteral("job.out")});
    const JobRecord *record = model.find(request.id);
    QVERIFY2(record->summary.startsWith(QStringLiteral("job: MD finished")),
             qPrintable(record->summary));
    QCOMPARE(record->figures, resultFigures(readJobReport(folder.path(), request.jobName).report));
    QVERIFY(!(record->figures == ResultFigures()));
}

// A real optimization that left a weakly held distance off its target: its row, and
// so the progress window, the history and "Ended jobs", say so.
void TestJobModel::constraintsNotKeptAreTheOutcome()
{
    QTemporaryDir folder;
    const QString run = QStringLiteral("opt_weak_constraint_water");
    for (const QString &name : QDir(xtbruns::folder(run)).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(xtbruns::folder(run)).filePath(name), folder.filePath(name)));
    JobRequest request;
    request.id = JobId::create();
    request.jobName = QStringLiteral("job");
    request.jobFolder = folder.path();
    request.structurePath = QStringLiteral("/home/chemist/water.xyz");
    JobMonitor carrier;
    LocalBackend backend(&carrier);
    JobModel model;
    model.add(request, &backend);
    QSignalSpy ended(&model, &JobModel::jobEnded);
    model.markEnded(request.id, JobOutcome::fromWaitStatus(0));
    QTRY_COMPARE(ended.size(), 1);
    const JobRecord *record = model.find(request.id);
    QCOMPARE(record->outcome->kind, JobOutcome::ConstraintsNotKept);
    QCOMPARE(record->summary,
             QStringLiteral("job: constraints not kept: distance 1,2: target 1.200 Å, found "
                            "0.964 Å; optimization converged in 5 cycles, E = -5.069531 Eh"));
}

QTEST_GUILESS_MAIN(TestJobModel)
#include "tst_job_model.moc"
