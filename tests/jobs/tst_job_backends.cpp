// The list of backends and the choice of where new jobs go: settings.ini's word read
// from files of every age, the fall-back to this computer when the chosen backend is
// not set up or not there, the settings taken at each new job, and the order in which
// the backends go.

#include "jobs/job_backends.h"
#include "jobs/where_jobs_run.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class NamedBackend : public JobBackend
{
  public:
    explicit NamedBackend(QString name) : backendName(std::move(name)) {}
    QString name() const override { return backendName; }
    QString jobLabel(const JobProcess &) const override { return backendName; }
    void start(const JobRequest &) override {}
    void attach(const JobRequest &, const JobProcess &) override {}
    Result<StopResult> stop(const JobId &) override { return StopResult::NotRunning; }

    // Written from outside by the readSettings function of kindNamed. The local kind has no such
    // function, so for it the string stays empty, which the rows ending on local expect.
    QString settingsRead;

  private:
    QString backendName;
};

// A backend set up once settings.ini has its group with a "host".
BackendKind kindNamed(const QString &name)
{
    BackendKind kind;
    kind.name = name;
    kind.make = [name] { return new NamedBackend(name); };
    // The local kind gets neither function, so choosing it depends on no group in settings.ini.
    if (name != localBackendName) {
        // The name is captured by value because the kind outlives this call. The file is opened
        // anew on each call, so the answer follows what it holds then: for "remote" the key is
        // "remote/host", the host line under [remote].
        kind.isSetUp = [name](const QString &file) {
            return QSettings(file, QSettings::IniFormat).contains(name + QStringLiteral("/host"));
        };
        kind.readSettings = [name](JobBackend &backend, const QString &file) {
            // The cast holds because the make function of the same kind creates a NamedBackend.
            static_cast<NamedBackend &>(backend).settingsRead =
                QSettings(file, QSettings::IniFormat)
                    .value(name + QStringLiteral("/host"))
                    .toString();
        };
    }
    return kind;
}

// A failed check returns from this helper only: the test is marked as failed, but its caller runs
// on.
void writeIni(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

} // namespace

// Qt Test runs the private slots in order; one with a partner ending in _data runs once for each
// row its partner adds.
class TestJobBackends : public QObject
{
    Q_OBJECT
  private slots:
    void choiceReadFromFilesOfEveryAge_data();
    void choiceReadFromFilesOfEveryAge();
    void storedChoiceReplacesTheEarlierKeyAndKeepsTheRest();
    void newJobsGoToTheChosenBackendWhenItIsSetUp_data();
    void newJobsGoToTheChosenBackendWhenItIsSetUp();
    void backendsGoLastRegisteredFirst();
};

void TestJobBackends::choiceReadFromFilesOfEveryAge_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("chosen");
    // An empty text means that no file is written at all, not that the file is empty.
    QTest::newRow("no file") << QByteArray() << "local";
    QTest::newRow("only the xtb folder") << QByteArray("[General]\nxtb_path=/opt/xtb\n") << "local";
    QTest::newRow("earlier file, the cluster") << QByteArray("[slurm]\nrun_on=slurm\n") << "slurm";
    QTest::newRow("earlier file, this computer")
        << QByteArray("[slurm]\nrun_on=this_computer\npartition=short\n") << "local";
    // No backend is registered in this test: the stored word comes back without a check that such
    // a backend exists.
    QTest::newRow("a backend's name") << QByteArray("[jobs]\nrun_on=fake\n") << "fake";
    QTest::newRow("the name wins over the earlier key")
        << QByteArray("[jobs]\nrun_on=local\n[slurm]\nrun_on=slurm\n") << "local";
}

void TestJobBackends::choiceReadFromFilesOfEveryAge()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    if (!ini.isEmpty())
        writeIni(file, ini);
    QCOMPARE(chosenBackend(file), chosen);
}

void TestJobBackends::storedChoiceReplacesTheEarlierKeyAndKeepsTheRest()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    writeIni(file, "[General]\nxtb_path=/opt/xtb\n[slurm]\nrun_on=slurm\npartition=short\n");
    QCOMPARE(storeChosenBackend(file, QStringLiteral("local")), std::nullopt);
    QCOMPARE(chosenBackend(file), QStringLiteral("local"));
    // Opened only after the store, so it reads the file as it was left. Keys of [General] are
    // looked up without a group prefix.
    const QSettings stored(file, QSettings::IniFormat);
    QCOMPARE(stored.value("xtb_path").toString(), QStringLiteral("/opt/xtb"));
    QCOMPARE(stored.value("slurm/partition").toString(), QStringLiteral("short"));
    QVERIFY(!stored.contains("slurm/run_on"));

    // A folder in the file's place cannot be opened for writing whatever rights the user has, so
    // the error does not depend on permissions.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    QCOMPARE(
        storeChosenBackend(dir.filePath(QStringLiteral("folder.ini")), QStringLiteral("slurm")),
        QStringLiteral("the file cannot be written"));
}

void TestJobBackends::newJobsGoToTheChosenBackendWhenItIsSetUp_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("settingsRead");
    QTest::newRow("nothing chosen") << QByteArray() << "local"
                                    << "";
    QTest::newRow("chosen and set up")
        << QByteArray("[jobs]\nrun_on=remote\n[remote]\nhost=node7\n") << "remote"
        << "node7";
    QTest::newRow("chosen, not set up") << QByteArray("[jobs]\nrun_on=remote\n") << "local"
                                        << "";
    // The group has its host, but no kind named "gone" is registered, so local is expected.
    QTest::newRow("a backend this program does not have")
        << QByteArray("[jobs]\nrun_on=gone\n[gone]\nhost=x\n") << "local"
        << "";
}

void TestJobBackends::newJobsGoToTheChosenBackendWhenItIsSetUp()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, backend);
    QFETCH(QString, settingsRead);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    if (!ini.isEmpty())
        writeIni(file, ini);
    JobBackends backends;
    backends.add(kindNamed(localBackendName));
    backends.add(kindNamed(QStringLiteral("remote")));
    // This is the choice after the fall-back: for run_on=gone it gives "local", not the stored
    // word.
    QCOMPARE(backends.chosen(file), backend);
    auto *newJobs = static_cast<NamedBackend *>(backends.forNewJobs(file));
    QCOMPARE(newJobs->name(), backend);
    QCOMPARE(newJobs->settingsRead, settingsRead);
    // Falling back removes nothing: both backends stay listed in every row.
    QCOMPARE(backends.byName().keys().size(), 2);
}

// This computer's backend waits for its jobs' shells when it goes; the others go first,
// so no report of theirs arrives at a half-gone list.
void TestJobBackends::backendsGoLastRegisteredFirst()
{
    // Declared outside the block because the destroyed handlers write to it while the block's end
    // takes the list down.
    QStringList gone;
    {
        JobBackends backends;
        QStringList added;
        // Connected before the first add, or the first name would be missed.
        connect(&backends, &JobBackends::added, this,
                [&](JobBackend *backend) { added << backend->name(); });
        for (const char *name : {"local", "slurm", "fake"}) {
            JobBackend *backend = backends.add(kindNamed(QLatin1String(name)));
            // QObject emits destroyed from its own destructor, when the NamedBackend part is
            // already gone, so the handler brings the name along instead of asking the backend.
            connect(backend, &QObject::destroyed, this,
                    [&gone, name] { gone << QLatin1String(name); });
        }
        QCOMPARE(added, (QStringList{"local", "slurm", "fake"}));
        QCOMPARE(backends.backend(QStringLiteral("slurm"))->name(), QStringLiteral("slurm"));
        QCOMPARE(backends.backend(QStringLiteral("none")), nullptr);
    }
    QCOMPARE(gone, (QStringList{"fake", "slurm", "local"}));
}

QTEST_APPLESS_MAIN(TestJobBackends)
#include "tst_job_backends.moc"
