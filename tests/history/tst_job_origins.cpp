// Which jobs this program may follow, stop or close: the window opened over a history
// that names live processes of this test's own. Imported job folders are history, not
// jobs: a record that says "running" with a process, a Slurm id or an SSH location
// comes in as ended and drives nothing. A job another computer started is left alone
// and shown as that computer's; one of this computer from before it restarted is
// closed; one whose process works in another folder is not taken for it.

#include "common/machine_identity.h"
#include "common/process_tree.h"
#include "history/history_table_model.h"
#include "history/job_history.h"
#include "history/job_history_window.h"
#include "history/job_record_json.h"
#include "history/job_store.h"
#include "jobs/job_backends.h"
#include "slurm/slurm_backend.h"
#include "support/file_access.h"
#include "support/process_table.h"
#include "support/stream_capture.h"
#include "support/window_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(MachineIdentity)

namespace {

const MachineIdentity workstation{QStringLiteral("workstation-a"),
                                  QStringLiteral("5c0ffee0-0000-4000-8000-00000000000a")};

// A process of the test's own, working in the folder: what a record may name.
class OwnProcess
{
  public:
    explicit OwnProcess(const QString &folder)
    {
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral("sleep"), {QStringLiteral("100000")});
        if (process.waitForStarted(10000))
            if (const auto entry = readProcessEntry(pid_t(process.processId())))
                startTime = entry->startTime;
    }
    ~OwnProcess()
    {
        process.kill();
        process.waitForFinished(10000);
    }
    OwnProcess(const OwnProcess &) = delete;
    OwnProcess &operator=(const OwnProcess &) = delete;

    qint64 pid() const { return process.processId(); }
    bool lives() const { return process.state() == QProcess::Running && !hasEnded(pid_t(pid())); }

    unsigned long long startTime = 0;

  private:
    QProcess process;
};

// A running local job of the workstation in the folder, whose process is the one given.
JobRecord runningJob(const QString &name, const QString &folder, const OwnProcess &process)
{
    JobRecord record;
    record.request.id = JobId::create();
    record.request.jobName = name;
    record.request.jobFolder = folder;
    record.request.structurePath = folder + QStringLiteral("/../water.xyz");
    record.request.finalCommand = QStringLiteral("> %1.out").arg(name);
    record.backend = QStringLiteral("local");
    record.state = JobState::Running;
    record.created = QDateTime::currentDateTimeUtc();
    record.started = record.created;
    record.process.pid = process.pid();
    record.process.startTime = process.startTime;
    record.machine = workstation;
    return record;
}

} // namespace

class TestJobOrigins : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void importedRecordsDriveNothing();
    void whereAndWhenAJobStartedDecides_data();
    void whereAndWhenAJobStartedDecides();

  private:
    QString folder(const QString &name) const
    {
        QString path = data->filePath(QStringLiteral("mol/") + name);
        QDir().mkpath(path);
        return path;
    }
    QString outcomeShown(const QString &jobName);
    QString history;
    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<QTemporaryDir> commands;
};

void TestJobOrigins::init()
{
    // The history and the job folders, which outlive a window.
    data = std::make_unique<QTemporaryDir>();
    history = data->filePath(QStringLiteral("jobs.sqlite"));
    // Every program that reaches a scheduler or another computer, logging its call.
    commands = std::make_unique<QTemporaryDir>();
    for (const char *program : {"squeue", "sacct", "scancel", "sbatch", "ssh", "rsync"})
        QVERIFY(writeFile(commands->filePath(QLatin1String(program)),
                          "#!/bin/sh\necho \"$0 $*\" >> '" +
                              QFile::encodeName(commands->filePath(QStringLiteral("calls"))) +
                              "'\nexit 1\n") &&
                QFile::setPermissions(commands->filePath(QLatin1String(program)),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(commands->path()) + ':' + qgetenv("PATH"));
}

void TestJobOrigins::cleanup()
{
    f.reset();
    closeWindow();
    setThisMachine({});
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", path.mid(path.indexOf(':') + 1));
    commands.reset();
    data.reset();
}

QString TestJobOrigins::outcomeShown(const QString &jobName)
{
    f->jobsMenu->jobHistoryAction()->trigger();
    const QAbstractItemModel *table = f->jobsMenu->historyWindow()->table()->model();
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->index(row, HistoryTableModel::Name).data().toString() == jobName)
            return table->index(row, HistoryTableModel::Outcome).data().toString();
    return QStringLiteral("<not listed>");
}

// Records copied from anywhere say "running", with a live process of this test's own
// (its start time and working folder right), a Slurm id of another job, and an SSH
// location naming a user that would be an option: none of it is followed, polled,
// cancelled or connected to.
void TestJobOrigins::importedRecordsDriveNothing()
{
    setThisMachine(workstation);
    openWindow(Indicators::Still, history);
    QTRY_VERIFY_WITH_TIMEOUT(f->jobsMenu->history()->isReady(), 10000);
    const QString archive = data->filePath(QStringLiteral("mol"));
    OwnProcess own(folder(QStringLiteral("local")));
    QVERIFY(own.lives());
    QVERIFY(writeJobRecordFile(runningJob(QStringLiteral("local"), folder(QStringLiteral("local")),
                                          own)) == std::nullopt);
    JobRecord slurm = runningJob(QStringLiteral("slurm"), folder(QStringLiteral("slurm")), own);
    slurm.backend = QStringLiteral("slurm");
    slurm.process = JobProcess{};
    slurm.process.schedulerJobId = QStringLiteral("4182");
    QJsonObject json = jobRecordToJson(slurm);
    QJsonObject process = json.value(QStringLiteral("process")).toObject();
    process.insert(QStringLiteral("location"),
                   QStringLiteral("ssh://--rsh=touch%20pwned@cluster.example.org/scratch/slurm"));
    json.insert(QStringLiteral("process"), process);
    QVERIFY(writeFile(folder(QStringLiteral("slurm")) + QStringLiteral("/tovalin-job.json"),
                      QJsonDocument(json).toJson()));

    QSignalSpy imported(f->jobsMenu->history(), &JobHistory::imported);
    f->dialogs.nextFolders << archive;
    f->jobsMenu->importFoldersAction()->trigger();
    QVERIFY(imported.wait(10000));
    QCOMPARE(lines(output->text()).last(),
             QStringLiteral("Imported 2 job folders into the job history; 0 were in it already"));
    QTRY_COMPARE_WITH_TIMEOUT(outcomeShown(QStringLiteral("local")),
                              QStringLiteral("unknown (imported)"), 10000);
    QCOMPARE(outcomeShown(QStringLiteral("slurm")), QStringLiteral("unknown (imported)"));

    QVERIFY(f->ui.jobModel->ids().isEmpty());
    QCOMPARE(f->ui.listWidget_2->count(), 0);
    QTest::mouseClick(f->ui.pushButton_5, Qt::LeftButton);
    QVERIFY(own.lives());
    auto *cluster = qobject_cast<SlurmBackend *>(f->ui.backends->backend(QStringLiteral("slurm")));
    QVERIFY(cluster);
    QCOMPARE(cluster->queuePolls(), 0);
    QCOMPARE(readFile(commands->filePath(QStringLiteral("calls"))), QByteArray("<no file>"));
    const std::unique_ptr<JobStore> store = JobStore::open(history).store;
    QVERIFY(store->unfinished().isEmpty());
    QCOMPARE(store->find(slurm.request.id)->process.location, QString());
}

void TestJobOrigins::whereAndWhenAJobStartedDecides_data()
{
    QTest::addColumn<MachineIdentity>("here");
    QTest::addColumn<bool>("inItsFolder");
    QTest::addColumn<bool>("followed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("another computer's")
        << MachineIdentity{QStringLiteral("workstation-b"), workstation.bootId} << true << false
        << "running on host workstation-a";
    QTest::newRow("this computer before it restarted")
        << MachineIdentity{workstation.host, QStringLiteral("5c0ffee0-0000-4000-8000-00000000000b")}
        << true << false << "unknown (the computer restarted)";
    QTest::newRow("a process working elsewhere")
        << workstation << false << false << "ended, outcome unknown";
    QTest::newRow("this computer's, still running") << workstation << true << true << "running";
}

// The history holds a running job whose record names a live process of this test's
// own; the window opens on another computer, on this one after a restart, or on the
// one that started it. Only the last follows it, and none signals it.
void TestJobOrigins::whereAndWhenAJobStartedDecides()
{
    QFETCH(MachineIdentity, here);
    QFETCH(bool, inItsFolder);
    QFETCH(bool, followed);
    QFETCH(QString, shown);
    const QString jobFolder = folder(QStringLiteral("job"));
    OwnProcess own(inItsFolder ? jobFolder : folder(QStringLiteral("elsewhere")));
    QVERIFY(own.lives());
    const JobRecord job = runningJob(QStringLiteral("job"), jobFolder, own);
    QCOMPARE(JobStore::open(history).store->save(job), std::nullopt);

    setThisMachine(here);
    openWindow(Indicators::Still, history);
    QTRY_VERIFY_WITH_TIMEOUT(f->jobsMenu->history()->isReady(), 10000);
    if (followed)
        QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(outcomeShown(QStringLiteral("job")), shown, 10000);
    QCOMPARE(f->ui.listWidget_2->count(), followed ? 1 : 0);
    QVERIFY(own.lives());
    const std::optional<JobRecord> stored = JobStore::open(history).store->find(job.request.id);
    QCOMPARE(stored->state,
             followed || here.host != workstation.host ? JobState::Running : JobState::Ended);
    QCOMPARE(stored->machine, workstation);
}

QTEST_MAIN(TestJobOrigins)
#include "tst_job_origins.moc"
