// The job history's store over real SQLite files in a temporary folder: the schema
// and its migrations, records written and read back whole, settings kept by their
// values and those kept as texts by earlier versions read back the same, programs
// opening and writing at once, files that are no database, a folder that cannot be written, a
// full disk.

#include "history/job_record_json.h"
#include "history/job_store.h"
#include "support/earlier_history.h"
#include "support/file_access.h"
#include "support/permission_checks.h"
#include "support/pipe_in_place.h"
#include "support/setting_keys.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

JobRecord sampleRecord(const QString &name)
{
    JobRecord record;
    JobRequest &request = record.request;
    request.id = JobId::create();
    request.jobName = name;
    request.jobFolder = QStringLiteral("/data/mol/") + name;
    request.structurePath = QStringLiteral("/data/mol/water.xyz");
    request.finalCommand = QStringLiteral(" --gfn 2 water.xyz --opt > ") + name + ".out";
    request.controlInput = QStringLiteral("$opt\n    engine=lbfgs\n$end\n");
    request.xtbFolder = QStringLiteral("/usr/bin");
    request.settings.task = Task::Optimization;
    request.settings.optimizer = Optimizer::LAncopt;
    request.settings.jobName = name;
    record.backend = QStringLiteral("local");
    record.state = JobState::Running;
    record.created = QDateTime::fromMSecsSinceEpoch(1765700000123, Qt::UTC);
    record.started = record.created.addMSecs(250);
    record.process.pid = 4242;
    record.process.startTime = 987654321;
    record.machine = MachineIdentity{QStringLiteral("workstation"),
                                     QStringLiteral("0b6a1c4e-4f0d-4f7e-9a55-2d3c1e8f7a10")};
    record.follower = ProgramIdentity{31337, 987650000};
    return record;
}

// Fills in what sampleRecord() leaves empty: an end twelve seconds after the start, an outcome, a
// summary and figures. The parts agree with each other, three cycles without convergence, so a
// record mixed up with another one is easy to spot.
JobRecord endedRecord(const QString &name)
{
    JobRecord record = sampleRecord(name);
    record.state = JobState::Ended;
    record.ended = record.started.addSecs(12);
    record.outcome = JobOutcome{JobOutcome::NotConverged, 0, 0,
                                QStringLiteral("optimization did not converge in 3 cycles")};
    record.summary = name + QStringLiteral(": optimization did not converge in 3 cycles");
    record.figures.energy = -11.388123456789;
    record.figures.gap = 12.5;
    record.figures.cycles = 3;
    record.figures.converged = false;
    return record;
}

// Equal as the history keeps them: every field of the record.
bool sameRecord(const JobRecord &a, const JobRecord &b)
{
    // Only what jobRecordToJson() writes is compared, so a new field of the record has to be added
    // there before this can notice its loss.
    return jobRecordToJson(a) == jobRecordToJson(b);
}

// A file that cannot be opened reads as empty bytes instead of failing the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using SettingCase = QPair<QString, QStringList>;

// Adds one case for each item of a selector, named after its setting, such as "charge=-2". The key
// goes into keys, from which settingCases() later tells whether a selector was left out.
template <typename Value, size_t count>
void addEveryItem(QVector<SettingCase> &cases, QStringList &keys, const char *key,
                  const Choices<Value, count> &choices)
{
    keys << QLatin1String(key);
    for (const QString &text : choices.texts()) {
        const QString setting = QLatin1String(key) + '=' + text;
        cases.append({setting, {setting}});
    }
}

// Snapshots that together put every selector on each of its items, and some with
// every other kind of setting away from its default.
QVector<SettingCase> settingCases()
{
    using namespace choices;
    QVector<SettingCase> cases{{"defaults", {}}};
    QStringList selectors;
    addEveryItem(cases, selectors, "task", tasks);
    addEveryItem(cases, selectors, "method", methods);
    addEveryItem(cases, selectors, "charge", charges);
    addEveryItem(cases, selectors, "uhf", initialUnpairedElectrons);
    addEveryItem(cases, selectors, "model", solventModels);
    addEveryItem(cases, selectors, "solvent", solvents);
    addEveryItem(cases, selectors, "engine", optimizers);
    addEveryItem(cases, selectors, "level", optimizationLevels);
    addEveryItem(cases, selectors, "fixkind", fixKinds);
    addEveryItem(cases, selectors, "constrainkind", constraintKinds);
    addEveryItem(cases, selectors, "preopt", mdPreOptimization);
    addEveryItem(cases, selectors, "restart", restart);
    addEveryItem(cases, selectors, "shake", shakeModes);
    addEveryItem(cases, selectors, "nvt", nvt);
    addEveryItem(cases, selectors, "velo", writeVelocities);
    addEveryItem(cases, selectors, "mdconstrainkind", mdConstraintKinds);
    addEveryItem(cases, selectors, "shape", confinementShapes);
    QStringList checks;
    QStringList oddTexts;
    QStringList emptyTexts;
    for (const SettingField &field : settingFields()) {
        const QString key = QLatin1String(field.key);
        // Guards the list above: a selector added to the table of settings without its own
        // addEveryItem() line aborts the program instead of going untested.
        if (field.control == SettingField::Selector && !selectors.contains(key))
            qFatal("the cases leave out the selector %s", field.key);
        if (field.control == SettingField::CheckBox)
            checks << key;
        if (field.control == SettingField::TextField) {
            // The text has blanks at both ends, quotes, a non-ASCII sign and the word gfn2, which
            // is also the stored value of a method. A text field has to keep it all as typed and
            // must not take the word for a value.
            oddTexts << key + QStringLiteral("= it's \"%1\" ∆ gfn2 ").arg(key);
            emptyTexts << key + '=';
        }
    }
    // All boxes fit into one snapshot, and so do all text fields; only the selectors need a case
    // for each item.
    cases.append({"every box ticked", checks});
    cases.append({"every field with odd text", oddTexts});
    cases.append({"every field empty", emptyTexts});
    return cases;
}

// Every setting of the table, as shown and as stored: equal lists, equal snapshots.
QStringList everySetting(const SettingsSnapshot &settings)
{
    // The two lists are joined because QCOMPARE on string lists reports the first index that
    // differs, so one comparison covers both forms.
    return shown(settings) + valueKeys(settings);
}

// A row as the second version of the schema wrote it, settings as texts.
void insertRowOfTexts(QSqlDatabase &database, const QString &id, const QJsonObject &settings)
{
    // save() writes the present form, so a row of texts has to be inserted by hand. The id serves
    // as the name too, which lets a test find the row again by the name of its case.
    QSqlQuery insert(database);
    QVERIFY(insert.prepare(
        "INSERT INTO jobs (id, name, backend, job_folder, structure_path, final_command,"
        " control_input, xtb_folder, settings, task, method, state, created)"
        " VALUES (?, ?, 'local', '/data/mol/old', '/data/mol/water.xyz', '', '', '/usr/bin',"
        " ?, ?, ?, 'ended', 1765700000000)"));
    insert.addBindValue(id);
    insert.addBindValue(id);
    insert.addBindValue(QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
    // The task and method columns repeat the texts inside the settings. An object without one of
    // them, like the row of unknown texts, gives the default passed to toString().
    for (const char *column : {"task", "method"})
        insert.addBindValue(settings.value(QLatin1String(column)).toString(QStringLiteral("")));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
}

// SQLite keeps user_version in the database file itself, and the store records its schema version
// there. A failed query gives an invalid QVariant, which equals no version number.
QVariant userVersion(QSqlDatabase &database)
{
    QSqlQuery query(database);
    return query.exec(QStringLiteral("PRAGMA user_version")) && query.next() ? query.value(0)
                                                                             : QVariant();
}

} // namespace

class TestJobStore : public QObject
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void newFileHasTheCurrentSchema();
    void firstVersionIsMigratedWithItsRows();
    void recordsReadBackWhole_data();
    void recordsReadBackWhole();
    void stateChangesReplaceTheRow();
    void unfinishedJobsAreTheOnesNotEnded();
    void jobFolderRecordReadsBack();
    void settingsAreStoredByValue_data();
    void settingsAreStoredByValue();
    void everySettingReadsBackInEitherForm_data();
    void everySettingReadsBackInEitherForm();
    void historyOfTextsIsMigratedToValues();
    void failedMigrationLeavesTheHistoryAsItWas();
    void programsStartingAndWritingAtOnceLoseNoRow_data();
    void programsStartingAndWritingAtOnceLoseNoRow();
    void fileThatIsNoDatabaseIsMovedAside_data();
    void fileThatIsNoDatabaseIsMovedAside();
    void troubleBesideTheRowsLeavesTheFile_data();
    void troubleBesideTheRowsLeavesTheFile();
    void fullDiskAtTheStartLeavesTheFile();
    void readOnlyFolderTurnsTheHistoryOff();
    void fullDiskLeavesNoHalfWrittenRow();
    void copyOfASharedHistoryHasItsRows();
    void copyNeverTakesThePlaceOfAHistory_data();
    void copyNeverTakesThePlaceOfAHistory();

  private:
    // The data folder does not exist at first, so opening the store has to create it. It also lets
    // a test lock data while the temporary folder around it stays writable.
    QString path() const { return folder->filePath(QStringLiteral("data/jobs.sqlite")); }
    std::unique_ptr<QTemporaryDir> folder;
};

void TestJobStore::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

// readOnlyFolderTurnsTheHistoryOff() leaves data without write permission, and its contents could
// then not be deleted, so the permission comes back before the reset. If data was never made,
// chmod fails and nothing depends on its result.
void TestJobStore::cleanup()
{
    ::chmod(QFile::encodeName(folder->filePath(QStringLiteral("data"))).constData(), 0755);
    folder.reset();
}

void TestJobStore::newFileHasTheCurrentSchema()
{
    JobStore::Opened opened = JobStore::open(path());
    QVERIFY2(opened.store, qPrintable(opened.problem));
    // A store can open and still report a problem, as it does after moving a broken file aside, so
    // the two are checked apart.
    QCOMPARE(opened.problem, QString());
    QCOMPARE(opened.store->schemaVersion(), JobStore::currentVersion);
    QCOMPARE(opened.store->count(), 0);
    QVERIFY(QFileInfo::exists(path()));
    // Write-ahead logging, which the file keeps: a reader never waits for a write.
    {
        // The block makes sure that the connection and its query are gone before removeDatabase(),
        // which expects that nothing uses the connection any more.
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "reader");
        reader.setDatabaseName(path());
        QVERIFY(reader.open());
        QSqlQuery mode(reader);
        QVERIFY(mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next());
        QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
    }
    QSqlDatabase::removeDatabase("reader");
    // Closed before the next open(), so the version is read from the file and not beside a store
    // that is still open.
    opened.store.reset();
    // Opened again, it is as it was.
    opened = JobStore::open(path());
    QCOMPARE(opened.store->schemaVersion(), JobStore::currentVersion);
}

// A file of the first version, with a row written by it, is brought to the current
// version; the row keeps what it had, and what the first version did not know is empty.
void TestJobStore::firstVersionIsMigratedWithItsRows()
{
    {
        // The second argument stops the schema at that version. The store closes with the block,
        // before plain SQL writes into the same file.
        JobStore::Opened first = JobStore::open(path(), 1);
        QVERIFY(first.store);
        QCOMPARE(first.store->schemaVersion(), 1);
    }
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "v1");
        database.setDatabaseName(path());
        QVERIFY(database.open());
        QSqlQuery insert(database);
        // The settings hold the window's texts, so this row has to pass through every later step
        // of the migration, including the one that turns texts into values: "GFN1-xTB" has to come
        // out as Method::Gfn1.
        QVERIFY(insert.exec(
            "INSERT INTO jobs (id, name, backend, job_folder, structure_path, final_command,"
            " control_input, xtb_folder, settings, task, method, state, outcome, exit_status,"
            " created, ended, pid, pid_start_time)"
            " VALUES ('an-old-id', 'old_job', 'local', '/data/mol/old_job', '/data/mol/water.xyz',"
            " ' --gfn 1 water.xyz > old_job.out', '', '/usr/bin',"
            " '{\"method\":\"GFN1-xTB\",\"task\":\"Single Point Energy calculations\"}',"
            " 'Single Point Energy calculations', 'GFN1-xTB', 'ended', 'completed', 0,"
            " 1765700000000, 1765700005000, 17, 99)"));
        database.close();
    }
    QSqlDatabase::removeDatabase("v1");

    JobStore::Opened opened = JobStore::open(path());
    QVERIFY2(opened.store, qPrintable(opened.problem));
    QCOMPARE(opened.store->schemaVersion(), JobStore::currentVersion);
    const std::optional<JobRecord> old = opened.store->find(JobId::fromText("an-old-id"));
    QVERIFY(old);
    QCOMPARE(old->request.jobName, QStringLiteral("old_job"));
    QCOMPARE(old->request.settings.method, Method::Gfn1);
    QCOMPARE(old->outcome->kind, JobOutcome::Completed);
    QCOMPARE(old->ended, QDateTime::fromMSecsSinceEpoch(1765700005000, Qt::UTC));
    QCOMPARE(old->summary, QString());
    // The optional is empty, which keeps an unknown energy apart from an energy of zero.
    QVERIFY(!old->figures.energy);
    // The new columns take what is written now.
    JobRecord updated = *old;
    updated.figures.energy = -5.07;
    updated.summary = QStringLiteral("old_job: single point, E = -5.070000 Eh");
    QCOMPARE(opened.store->save(updated), std::nullopt);
    QVERIFY(sameRecord(*opened.store->find(updated.request.id), updated));
}

void TestJobStore::recordsReadBackWhole_data()
{
    QTest::addColumn<JobRecord>("record");
    QTest::newRow("running local job") << sampleRecord(QStringLiteral("job_1"));
    QTest::newRow("ended, not converged, with figures") << endedRecord(QStringLiteral("opt"));

    JobRecord odd = endedRecord(QStringLiteral("it's \"odd\"\n$(touch pwned) ∆"));
    odd.request.controlInput = QStringLiteral("$md\n    time=10 \n$end");
    odd.request.settings.solvent = QStringLiteral("CH2Cl2");
    odd.request.settings.useSolvent = true;
    odd.request.settings.cpus = QStringLiteral(" 4 ");
    odd.outcome =
        JobOutcome{JobOutcome::XtbError, 1, 0, QStringLiteral("solvent: 'x' is not parametrized")};
    QTest::newRow("quotes, a line break, a command and non-ASCII in texts") << odd;

    JobRecord empty = sampleRecord(QString());
    empty.request.finalCommand = QString();
    empty.request.controlInput = QString();
    empty.request.xtbFolder = QString();
    empty.request.structurePath = QString();
    QTest::newRow("empty job name, final command, input and paths") << empty;

    JobRecord cluster = sampleRecord(QStringLiteral("on_the_cluster"));
    cluster.backend = QStringLiteral("slurm");
    cluster.state = JobState::Queued;
    cluster.started = QDateTime();
    cluster.process = JobProcess{};
    cluster.process.schedulerJobId = QStringLiteral("1234");
    cluster.process.location =
        QStringLiteral("ssh://chemist@cluster.example.org:22/scratch/on_the_cluster");
    cluster.process.cluster = QStringLiteral("hpc");
    QTest::newRow("queued Slurm job") << cluster;

    JobRecord earlier = sampleRecord(QStringLiteral("before_hosts_were_kept"));
    earlier.machine = MachineIdentity{};
    earlier.follower = ProgramIdentity{};
    QTest::newRow("no computer or program known") << earlier;

    JobRecord killed = endedRecord(QStringLiteral("crash"));
    killed.outcome = JobOutcome{JobOutcome::KilledBySignal, 134, 6, {}};
    killed.figures = ResultFigures{};
    QTest::newRow("killed by a signal, no figures") << killed;
}

void TestJobStore::recordsReadBackWhole()
{
    QFETCH(JobRecord, record);
    JobStore::Opened opened = JobStore::open(path());
    QCOMPARE(opened.store->save(record), std::nullopt);
    const std::optional<JobRecord> read = opened.store->find(record.request.id);
    QVERIFY(read);
    QCOMPARE(QJsonDocument(jobRecordToJson(*read)).toJson(),
             QJsonDocument(jobRecordToJson(record)).toJson());
    QCOMPARE(read->process.location, record.process.location);
    QCOMPARE(read->follower, record.follower);
}

// Each change of state writes the whole row anew; the row is one row all along.
void TestJobStore::stateChangesReplaceTheRow()
{
    JobStore::Opened opened = JobStore::open(path());
    JobRecord record = sampleRecord(QStringLiteral("job_1"));
    record.state = JobState::Preparing;
    record.started = QDateTime();
    record.process = JobProcess{};
    for (const JobState state : {JobState::Preparing, JobState::Running, JobState::Stopping}) {
        record.state = state;
        // The start time and the process are set on entering Running and stay for Stopping, so the
        // row is saved first without them and then with them.
        if (state == JobState::Running) {
            record.started = record.created.addSecs(1);
            record.process.pid = 77;
            record.process.startTime = 1234;
        }
        QCOMPARE(opened.store->save(record), std::nullopt);
        // The saves share one record id, so each replaces the row; a second row would mean that
        // save() had inserted instead.
        QCOMPARE(opened.store->count(), 1);
        QVERIFY(sameRecord(*opened.store->find(record.request.id), record));
    }
    JobRecord ended = record;
    ended.state = JobState::Ended;
    ended.outcome = JobOutcome::stoppedByUser();
    ended.ended = record.started.addSecs(3);
    ended.summary = QStringLiteral("job_1: stopped by the user");
    QCOMPARE(opened.store->save(ended), std::nullopt);
    QCOMPARE(opened.store->count(), 1);
    QVERIFY(sameRecord(*opened.store->find(record.request.id), ended));
    QCOMPARE(opened.store->remove(record.request.id), std::nullopt);
    QCOMPARE(opened.store->count(), 0);
}

void TestJobStore::unfinishedJobsAreTheOnesNotEnded()
{
    JobStore::Opened opened = JobStore::open(path());
    JobRecord running = sampleRecord(QStringLiteral("running"));
    JobRecord queued = sampleRecord(QStringLiteral("queued"));
    queued.state = JobState::Queued;
    // One second after the running job, which gives the two a clear order of creation, the one
    // expected below.
    queued.created = running.created.addSecs(1);
    JobRecord ended = endedRecord(QStringLiteral("ended"));
    for (const JobRecord &record : {running, queued, ended})
        QCOMPARE(opened.store->save(record), std::nullopt);
    QStringList names;
    for (const JobRecord &record : opened.store->unfinished())
        names << record.request.jobName;
    QCOMPARE(names, (QStringList{"running", "queued"}));
}

// tovalin-job.json holds the same record: a folder copied elsewhere still says what
// it is.
void TestJobStore::jobFolderRecordReadsBack()
{
    JobRecord record = endedRecord(QStringLiteral("job_1"));
    record.request.jobFolder = folder->filePath(QStringLiteral("job_1"));
    QVERIFY(QDir().mkpath(record.request.jobFolder));
    QCOMPARE(writeJobRecordFile(record), std::nullopt);
    const QString file = record.request.jobFolder + QStringLiteral("/tovalin-job.json");
    std::variant<JobRecord, QString> read = readJobRecordFile(file);
    QVERIFY(std::holds_alternative<JobRecord>(read));
    QVERIFY(sameRecord(std::get<JobRecord>(read), record));

    QFile broken(file);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{\"format\": \"something else\"}");
    broken.close();
    read = readJobRecordFile(file);
    QCOMPARE(std::get<QString>(read), file + QStringLiteral(": not a Tovalin job record"));

    // A named pipe under the record's name in a folder someone else made is refused at
    // once instead of waiting for a writer.
    const PipeInPlace pipe(file);
    QVERIFY(pipe.isValid());
    read = readJobRecordFile(file);
    QCOMPARE(std::get<QString>(read), file + QStringLiteral(": not a regular file"));
}

void TestJobStore::settingsAreStoredByValue_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("stored");
    // Each row pairs the text the window shows with the word that is stored. The two may differ
    // even in spelling, as with "extreeme" and extreme. Changing a stored word would leave
    // existing histories with one that the reader no longer knows.
    const QStringList rows[] = {
        {"task=Geometrical optimization", "opt"},
        {"task=MD simulation", "md"},
        {"method=GFN2-xTB", "gfn2"},
        {"method=GFN-FF", "gfnff"},
        {"model=Analytical Linearized Poisson-Boltzmann (ALPB)", "alpb"},
        {"model=Generalized Born with SASA model (GBSA)", "gbsa"},
        {"solvent=CH₂Cl₂", "CH2Cl2"},
        {"solvent=Octanol (wet)", "woctanol"},
        {"level=extreeme", "extreme"},
        {"engine=L-ANCopt", "lancopt"},
        {"fixkind=atoms & elements", "atoms_elements"},
        {"constrainkind=internal coordinates", "internal"},
        {"mdconstrainkind=elements", "elements"},
        {"shape=ellipsoid", "ellipsoid"},
        {"charge=-2", "-2"},
        {"uhf=3", "3"},
        {"shake=Only X-H", "1"},
        {"preopt=Yes", "true"},
        {"nvt=false", "false"},
        {"spinpol", "true"},
        {"acc=0.5", "0.5"},
    };
    for (const QStringList &row : rows)
        QTest::newRow(qPrintable(row[0] + QStringLiteral(" is stored as ") + row[1]))
            << row[0] << row[1];
}

// The history's row and the folder's tovalin-job.json hold the value, not the text
// the window shows, and say so.
void TestJobStore::settingsAreStoredByValue()
{
    QFETCH(QString, setting);
    QFETCH(QString, stored);
    // Takes the part before "="; a bare key such as spinpol has none and is returned whole.
    const QString key = setting.section(QLatin1Char('='), 0, 0);
    JobRecord record = endedRecord(QStringLiteral("job_1"));
    record.request.settings = snapshotWith({setting});
    record.request.jobFolder = folder->filePath(QStringLiteral("job_1"));
    QVERIFY(QDir().mkpath(record.request.jobFolder));
    QCOMPARE(writeJobRecordFile(record), std::nullopt);
    const QJsonObject file =
        QJsonDocument::fromJson(readAll(record.request.jobFolder + "/tovalin-job.json")).object();
    // This is the version of the JSON file, counted apart from the database's schema version,
    // which is already beyond 2.
    QCOMPARE(file.value(QStringLiteral("version")).toInt(), 2);
    // Numbers and flags have to be stored as JSON strings too: toString() gives no text for a JSON
    // number or boolean, so the charge must be "-2" and the ticked box "true".
    QCOMPARE(file.value(QStringLiteral("settings")).toObject().value(key).toString(), stored);
    // The mark tells a reader that these are values; files of earlier versions hold the window's
    // texts under the same keys.
    QCOMPARE(file.value(QStringLiteral("settings")).toObject().value("settingsForm").toString(),
             QStringLiteral("values"));

    // The store is a temporary that closes at the end of this statement, before the plain
    // connection opens the file.
    QCOMPARE(JobStore::open(path()).store->save(record), std::nullopt);
    withPlainConnection(path(), [&](QSqlDatabase &database) {
        QSqlQuery row(database);
        QVERIFY(row.exec(QStringLiteral("SELECT settings, task, method FROM jobs")) && row.next());
        const QJsonObject settings = QJsonDocument::fromJson(row.value(0).toByteArray()).object();
        QCOMPARE(settings.value(key).toString(), stored);
        QCOMPARE(settings.value("settingsForm").toString(), QStringLiteral("values"));
        // The history window shows and filters these as the main window shows them.
        QCOMPARE(row.value(1).toString(), settingKey("task").shownText(record.request.settings));
        QCOMPARE(row.value(2).toString(), settingKey("method").shownText(record.request.settings));
    });
}

void TestJobStore::everySettingReadsBackInEitherForm_data()
{
    QTest::addColumn<QStringList>("settings");
    for (const SettingCase &settingCase : settingCases())
        QTest::newRow(qPrintable(settingCase.first)) << settingCase.second;
}

// Kept by value now or as the window's texts by an earlier version, in the history's
// JSON or in a job folder's record: every setting reads back as it was.
void TestJobStore::everySettingReadsBackInEitherForm()
{
    QFETCH(QStringList, settings);
    const SettingsSnapshot snapshot = snapshotWith(settings);
    // Both forms are first tried in memory, so a failure in the conversion can be told from one in
    // the file handling further down.
    QCOMPARE(everySetting(settingsFromJson(settingsToJson(snapshot))), everySetting(snapshot));
    QCOMPARE(everySetting(settingsFromJson(settingsAsShownTexts(snapshot))),
             everySetting(snapshot));

    JobRecord record = endedRecord(QStringLiteral("job_1"));
    record.request.settings = snapshot;
    record.request.jobFolder = folder->filePath(QStringLiteral("job_1"));
    QVERIFY(QDir().mkpath(record.request.jobFolder));
    const QString file = record.request.jobFolder + QStringLiteral("/tovalin-job.json");
    QCOMPARE(writeJobRecordFile(record), std::nullopt);
    QCOMPARE(everySetting(std::get<JobRecord>(readJobRecordFile(file)).request.settings),
             everySetting(snapshot));
    // The earlier form takes the place of the file just written, and Truncate keeps no tail of the
    // old content behind a shorter text.
    QFile earlier(file);
    QVERIFY(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    earlier.write(QJsonDocument(recordAsShownTexts(record)).toJson());
    earlier.close();
    const std::variant<JobRecord, QString> read = readJobRecordFile(file);
    QVERIFY(std::holds_alternative<JobRecord>(read));
    QCOMPARE(everySetting(std::get<JobRecord>(read).request.settings), everySetting(snapshot));
    // The rest of the record has to be the same as well, whichever form the settings came in.
    QVERIFY(sameRecord(std::get<JobRecord>(read), record));
}

// A history of the second version, its settings kept as the window's texts, is brought
// to the current version: every row's settings are rewritten as values and read back
// as they were; texts that name nothing keep the default, as they always did.
void TestJobStore::historyOfTextsIsMigratedToValues()
{
    // Creates an empty file of the second version and closes it again at the end of the statement.
    QVERIFY(JobStore::open(path(), 2).store);
    const QVector<SettingCase> cases = settingCases();
    // Apart from acc, these texts match nothing that their settings offer: no such method,
    // solvent, charge or electron count, and "maybe" for a check box. acc is a text field and
    // takes what is there, so this row comes back as the defaults with an accuracy of 0.5.
    QJsonObject unknown{{"method", "GFN9-xTB"}, {"solvent", "Unobtainium"}, {"charge", "7"},
                        {"uhf", "-1"},          {"spinpol", "maybe"},       {"acc", "0.5"}};
    withPlainConnection(path(), [&](QSqlDatabase &database) {
        QCOMPARE(userVersion(database), QVariant(2));
        for (const SettingCase &settingCase : cases)
            insertRowOfTexts(database, settingCase.first,
                             settingsAsShownTexts(snapshotWith(settingCase.second)));
        insertRowOfTexts(database, QStringLiteral("unknown texts"), unknown);
    });

    JobStore::Opened opened = JobStore::open(path());
    QVERIFY2(opened.store, qPrintable(opened.problem));
    // A migration that succeeds is not reported: problem stays empty, unlike after a broken file.
    QCOMPARE(opened.problem, QString());
    QCOMPARE(opened.store->schemaVersion(), JobStore::currentVersion);
    // The one extra row is the one with unknown texts.
    QCOMPARE(opened.store->count(), cases.size() + 1);
    for (const SettingCase &settingCase : cases) {
        const std::optional<JobRecord> row = opened.store->find(JobId::fromText(settingCase.first));
        QVERIFY2(row, qPrintable(settingCase.first));
        QCOMPARE(everySetting(row->request.settings),
                 everySetting(snapshotWith(settingCase.second)));
    }
    SettingsSnapshot defaultsButAccuracy;
    defaultsButAccuracy.accuracy = QStringLiteral("0.5");
    QCOMPARE(everySetting(opened.store->find(JobId::fromText("unknown texts"))->request.settings),
             everySetting(defaultsButAccuracy));
    // The store is closed first, so the checks below read what a later run of the program would
    // find in the file.
    opened.store.reset();

    withPlainConnection(path(), [&](QSqlDatabase &database) {
        QCOMPARE(userVersion(database), QVariant(JobStore::currentVersion));
        QSqlQuery rows(database);
        QVERIFY(rows.exec(QStringLiteral("SELECT id, settings FROM jobs")));
        // Counted because the loop would also pass if the query returned no rows at all.
        int rewritten = 0;
        while (rows.next()) {
            const QJsonObject settings =
                QJsonDocument::fromJson(rows.value(1).toByteArray()).object();
            QVERIFY2(settings.value("settingsForm").toString() == QLatin1String("values"),
                     qPrintable(rows.value(0).toString()));
            ++rewritten;
        }
        QCOMPARE(rewritten, cases.size() + 1);
    });
}

// A row that cannot be rewritten stops the migration whole: the file stays at its
// version with every row as it was, and the history is off for the run.
void TestJobStore::failedMigrationLeavesTheHistoryAsItWas()
{
    QVERIFY(JobStore::open(path(), 2).store);
    const QJsonObject first = settingsAsShownTexts(snapshotWith({"method=GFN1-xTB"}));
    const QJsonObject second = settingsAsShownTexts(snapshotWith({"task=MD simulation"}));
    withPlainConnection(path(), [&](QSqlDatabase &database) {
        insertRowOfTexts(database, QStringLiteral("first"), first);
        insertRowOfTexts(database, QStringLiteral("second"), second);
        QSqlQuery trigger(database);
        // The trigger refuses only the second row, so the first may already be rewritten when the
        // error comes. RAISE(ABORT) undoes just the statement that failed, and the changes before
        // it go away only if the whole migration is one transaction that gets rolled back.
        QVERIFY(trigger.exec("CREATE TRIGGER refuse BEFORE UPDATE ON jobs WHEN old.id = 'second'"
                             " BEGIN SELECT RAISE(ABORT, 'the second row is refused'); END"));
    });

    const JobStore::Opened opened = JobStore::open(path());
    QVERIFY(!opened.store);
    // The line has to carry the database's own message, so that the reason for the missing history
    // can be seen.
    QVERIFY2(opened.problem.startsWith(QStringLiteral("The job history is off for this run: ")) &&
                 opened.problem.contains(QStringLiteral("the second row is refused")),
             qPrintable(opened.problem));

    withPlainConnection(path(), [&](QSqlDatabase &database) {
        // With the version still at 2, a later open() starts the migration from the same point
        // again.
        QCOMPARE(userVersion(database), QVariant(2));
        QSqlQuery rows(database);
        QVERIFY(rows.exec(QStringLiteral("SELECT settings FROM jobs ORDER BY id")));
        // Sorting by id puts "first" before "second", the order of this list.
        for (const QJsonObject &before : {first, second}) {
            QVERIFY(rows.next());
            QCOMPARE(QJsonDocument::fromJson(rows.value(0).toByteArray()).object(), before);
        }
    });
}

void TestJobStore::programsStartingAndWritingAtOnceLoseNoRow_data()
{
    QTest::addColumn<int>("versionThere"); // of the file there before; 0: none
    QTest::newRow("a history that is there") << JobStore::currentVersion;
    QTest::newRow("a new history") << 0;
    QTest::newRow("a history of the first version") << 1;
}

// Four copies of this test program open one file at the same moment (each waits for a
// line on its standard input) and write 100 rows each: each of them has the history on, and no row
// is lost, also when the file is made or migrated as they open it.
void TestJobStore::programsStartingAndWritingAtOnceLoseNoRow()
{
    QFETCH(int, versionThere);
    if (versionThere > 0)
        QVERIFY(JobStore::open(path(), versionThere).store);
    QList<QProcess *> writers;
    for (const char *prefix : {"a", "b", "c", "d"}) {
        auto *writer = new QProcess(this);
        writer->setProcessChannelMode(QProcess::ForwardedChannels);
        writer->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--write-rows"), path(), QLatin1String(prefix), QStringLiteral("100")});
        QVERIFY(writer->waitForStarted(10000));
        writers << writer;
    }
    for (QProcess *writer : writers) {
        writer->write("go\n");
        writer->closeWriteChannel();
    }
    for (QProcess *writer : writers) {
        QVERIFY(writer->waitForFinished(120000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }
    JobStore::Opened opened = JobStore::open(path());
    QCOMPARE(opened.store->schemaVersion(), JobStore::currentVersion);
    QCOMPARE(opened.store->count(), 400);
}

void TestJobStore::fileThatIsNoDatabaseIsMovedAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("a page overwritten") << "page";
}

// The broken file is kept, moved aside under a time-stamped name; a new history starts
// and works; one line says so.
void TestJobStore::fileThatIsNoDatabaseIsMovedAside()
{
    QFETCH(QString, damage);
    {
        JobStore::Opened opened = JobStore::open(path());
        for (int i = 0; i < 200; ++i)
            QCOMPARE(opened.store->save(endedRecord(QStringLiteral("job_%1").arg(i))),
                     std::nullopt);
    }
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.size() > 8192);
    if (damage == QLatin1String("truncated")) {
        QVERIFY(file.resize(file.size() / 2));
    } else if (damage == QLatin1String("random")) {
        QByteArray noise(64 * 1024, '\0');
        for (char &byte : noise)
            byte = char(QRandomGenerator::global()->bounded(256));
        QVERIFY(file.resize(0));
        file.write(noise);
    } else {
        // The second page: a table's rows, whose layout quick_check reads.
        QVERIFY(file.seek(4096 + 8));
        file.write(QByteArray(1024, '\xff'));
    }
    file.close();
    const QByteArray before = readAll(path());

    const JobStore::Opened opened = JobStore::open(path());
    QVERIFY2(opened.store, qPrintable(opened.problem));
    QVERIFY2(opened.problem.startsWith(
                 QStringLiteral("The job history %1 could not be read (").arg(path())),
             qPrintable(opened.problem));
    QVERIFY(opened.problem.contains(QStringLiteral(" a new one was started")));
    QCOMPARE(opened.problem.count(QLatin1Char('\n')), 0);
    const QStringList aside = QDir(QFileInfo(path()).path())
                                  .entryList({QStringLiteral("jobs.sqlite.broken-*")},
                                             QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(aside.size(), 1);
    QVERIFY(opened.problem.contains(aside.first()));
    QCOMPARE(readAll(QFileInfo(path()).path() + '/' + aside.first()), before);
    QCOMPARE(opened.store->count(), 0);
    QCOMPARE(opened.store->save(sampleRecord(QStringLiteral("after"))), std::nullopt);
    QCOMPARE(opened.store->count(), 1);
}

void TestJobStore::troubleBesideTheRowsLeavesTheFile_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("said");
    QTest::newRow("the file may not be read") << "unreadable"
                                              << "unable to open";
    QTest::newRow("its -shm may not be opened") << "shm"
                                                << "unable to open";
    QTest::newRow("a folder in its place") << "folder"
                                           << "it is a folder";
}

// Only SQLite's word that the rows are broken moves the history aside. Any other
// trouble turns it off for this run, in one line, and leaves the file with its name
// and bytes, and its unfinished jobs for the next run.
void TestJobStore::troubleBesideTheRowsLeavesTheFile()
{
    QFETCH(QString, trouble);
    QFETCH(QString, said);
    {
        JobStore::Opened opened = JobStore::open(path());
        QCOMPARE(opened.store->save(sampleRecord(QStringLiteral("running"))), std::nullopt);
    }
    if (trouble == QLatin1String("unreadable")) {
        QVERIFY(::chmod(QFile::encodeName(path()).constData(), 0) == 0);
    } else if (trouble == QLatin1String("shm")) {
        // As another user's would be.
        const QString shm = path() + QStringLiteral("-shm");
        QVERIFY(writeFile(shm, QByteArray()));
        QVERIFY(::chmod(QFile::encodeName(shm).constData(), 0) == 0);
    } else {
        QVERIFY(QFile::remove(path()));
        QVERIFY(QDir().mkpath(path()));
    }
    const QByteArray bytes = trouble == QLatin1String("folder") ? QByteArray() : readAll(path());

    JobStore::Opened opened;
    {
        const PermissionChecks asAnyUser;
        opened = JobStore::open(path());
    }
    QVERIFY(!opened.store);
    QVERIFY2(opened.problem.startsWith(
                 QStringLiteral("The job history is off for this run: %1: ").arg(path())),
             qPrintable(opened.problem));
    QVERIFY2(opened.problem.contains(said, Qt::CaseInsensitive), qPrintable(opened.problem));
    QCOMPARE(opened.problem.count(QLatin1Char('\n')), 0);
    QCOMPARE(treeOf(QFileInfo(path()).path()).filter(QStringLiteral(".broken-")), QStringList());
    if (trouble != QLatin1String("folder"))
        QCOMPARE(readAll(path()), bytes);
}

// A disk that is full when the program starts: the file keeps its name and its bytes.
// On a small file system of its own, which only root may mount: a child in a mount
// namespace of its own does it, so that nothing is left mounted whatever happens.
void TestJobStore::fullDiskAtTheStartLeavesTheFile()
{
    if (::geteuid() != 0)
        QSKIP("a file system of its own takes root");
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("unshare (util-linux) is not installed");
    {
        JobStore::Opened opened = JobStore::open(path());
        for (int i = 0; i < 50; ++i)
            QCOMPARE(opened.store->save(endedRecord(QStringLiteral("job_%1").arg(i))),
                     std::nullopt);
        QCOMPARE(opened.store->save(sampleRecord(QStringLiteral("running"))), std::nullopt);
    }
    const QString disk = folder->filePath(QStringLiteral("small disk"));
    QVERIFY(QDir().mkpath(disk));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                          QStringLiteral("private"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--open-on-full-disk"), path(), disk});
    QVERIFY(child.waitForFinished(60000));
    const QString told = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, qPrintable(told));
    QVERIFY2(told.startsWith(QStringLiteral("The job history is off for this run: ")),
             qPrintable(told));
    QCOMPARE(told.count(QLatin1Char('\n')), 0);
}

// Neither a history nor a line per job: one line, and the program goes on without it.
void TestJobStore::readOnlyFolderTurnsTheHistoryOff()
{
    const QString data = QFileInfo(path()).path();
    // Made here and then locked; if it were missing, open() would create it itself and could write
    // into it. Mode 0555 still lets the folder be entered and listed.
    QVERIFY(QDir().mkpath(data));
    QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
    JobStore::Opened opened;
    {
        const PermissionChecks asAnyUser;
        opened = JobStore::open(path());
    }
    QVERIFY(!opened.store);
    QVERIFY2(opened.problem.startsWith(QStringLiteral("The job history is off for this run: ")),
             qPrintable(opened.problem));
    QCOMPARE(opened.problem.count(QLatin1Char('\n')), 0);
    // The failed open() must not leave an empty database or a journal behind.
    QVERIFY(QDir(data).isEmpty());
}

// The file may not grow: a write that needs room fails whole, and the rows read as
// they were before it.
void TestJobStore::fullDiskLeavesNoHalfWrittenRow()
{
    JobStore::Opened opened = JobStore::open(path());
    JobRecord record = sampleRecord(QStringLiteral("job_1"));
    QCOMPARE(opened.store->save(record), std::nullopt);
    const int rows = opened.store->count();
    // Called after the first save, so a row is already there to be compared with itself later.
    opened.store->stopGrowing();
    JobRecord big = endedRecord(QStringLiteral("too_big"));
    // Two megabytes of text are far more than the pages already in the file can hold, so this save
    // cannot do without new ones.
    big.request.controlInput = QString(2 * 1024 * 1024, QLatin1Char('x'));
    const std::optional<QString> error = opened.store->save(big);
    QVERIFY(error);
    // SQLite's message for this error is "database or disk is full"; only the last word is relied
    // on.
    QVERIFY2(error->contains(QStringLiteral("full")), qPrintable(*error));
    QCOMPARE(opened.store->count(), rows);
    // The big record has to be missing altogether, not stored with its input cut short.
    QVERIFY(!opened.store->find(big.request.id));
    QVERIFY(sameRecord(*opened.store->find(record.request.id), record));
}

// A history that another program still has open, with rows written since its last
// checkpoint: the copy has every row, and the shared file keeps its own.
void TestJobStore::copyOfASharedHistoryHasItsRows()
{
    JobStore::Opened shared = JobStore::open(path());
    QVERIFY2(shared.store, qPrintable(shared.problem));
    const JobRecord running = sampleRecord(QStringLiteral("running_one"));
    const JobRecord ended = endedRecord(QStringLiteral("ended_one"));
    QCOMPARE(shared.store->saveAll({running, ended}), std::nullopt);
    const QString own = folder->filePath(QStringLiteral("data/jobs-node2.sqlite"));

    QCOMPARE(JobStore::copy(path(), own), std::nullopt);

    JobStore::Opened copied = JobStore::open(own);
    QVERIFY2(copied.store, qPrintable(copied.problem));
    QCOMPARE(copied.store->schemaVersion(), JobStore::currentVersion);
    QCOMPARE(copied.store->count(), 2);
    QVERIFY(sameRecord(*copied.store->find(ended.request.id), ended));
    const QVector<JobRecord> unfinished = copied.store->unfinished();
    QCOMPARE(unfinished.size(), 1);
    QCOMPARE(unfinished.first().request.id, running.request.id);
    // The copy's rows are its own from now on.
    QCOMPARE(copied.store->remove(ended.request.id), std::nullopt);
    QCOMPARE(shared.store->count(), 2);
    QCOMPARE(QDir(folder->filePath(QStringLiteral("data")))
                 .entryList(QStringList{QStringLiteral("*.copying-*")}, QDir::Files),
             QStringList());
}

void TestJobStore::copyNeverTakesThePlaceOfAHistory_data()
{
    QTest::addColumn<QByteArray>("shared"); // the shared file's bytes, "history" or none
    QTest::addColumn<bool>("ownThere");     // this computer has a history of its own
    QTest::newRow("a shared file that is no database") << QByteArray("not a database\n") << false;
    QTest::newRow("no shared file") << QByteArray() << false;
    QTest::newRow("a history of its own already") << QByteArray("history") << true;
}

// A copy that cannot be made leaves no file of its own, not even a part of one, and
// never replaces a history that is there.
void TestJobStore::copyNeverTakesThePlaceOfAHistory()
{
    QFETCH(QByteArray, shared);
    QFETCH(bool, ownThere);
    const QString own = folder->filePath(QStringLiteral("data/jobs-node2.sqlite"));
    const bool sharedHistory = shared == "history";
    QVERIFY(QDir().mkpath(folder->filePath(QStringLiteral("data"))));
    if (sharedHistory) {
        JobStore::Opened opened = JobStore::open(path());
        QCOMPARE(opened.store->save(endedRecord(QStringLiteral("shared_one"))), std::nullopt);
    } else if (!shared.isEmpty()) {
        QVERIFY(writeFile(path(), shared));
    }
    if (ownThere) {
        JobStore::Opened mine = JobStore::open(own);
        QCOMPARE(mine.store->save(endedRecord(QStringLiteral("own_one"))), std::nullopt);
    }
    const QByteArray ownBefore = ownThere ? readAll(own) : QByteArray();

    const std::optional<QString> error = JobStore::copy(path(), own);

    QVERIFY(error);
    QVERIFY2(!error->isEmpty() && !error->contains(QLatin1Char('\n')), qPrintable(*error));
    QCOMPARE(QFileInfo::exists(own), ownThere);
    if (ownThere)
        QCOMPARE(readAll(own), ownBefore);
    if (!shared.isEmpty() && !sharedHistory)
        QCOMPARE(readAll(path()), shared);
    QCOMPARE(QDir(folder->filePath(QStringLiteral("data")))
                 .entryList(QStringList{QStringLiteral("*.copying-*")}, QDir::Files),
             QStringList());
}

// A second program writing rows: test --write-rows <file> <prefix> <count>, once a line
// has come on its standard input.
int writeRows(const QString &file, const QString &prefix, int count)
{
    char go[8];
    if (!std::fgets(go, sizeof go, stdin))
        return 3;
    JobStore::Opened opened = JobStore::open(file);
    if (!opened.store) {
        qWarning("%s", qPrintable(opened.problem));
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        JobRecord record = sampleRecord(prefix + QString::number(i));
        if (const auto error = opened.store->save(record)) {
            qWarning("%s", qPrintable(*error));
            return 1;
        }
    }
    return 0;
}

// The history opened on a full disk, in a mount namespace of this process's own:
// test --open-on-full-disk <history> <empty folder>. The history is copied onto a
// small file system mounted on the folder, the rest of it filled, and opened there.
// Prints the line the store gave; exits 0 when the file kept its name and bytes and
// nothing beside it was moved.
int openOnFullDisk(const QString &history, const QString &mountPoint)
{
    if (::mount("tovalin-test", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=1m") !=
        0) {
        std::perror("mount");
        return 2;
    }
    const QString copy = mountPoint + QStringLiteral("/jobs.sqlite");
    if (!QFile::copy(history, copy))
        return 3;
    const QByteArray bytes = readAll(copy);
    QFile filler(mountPoint + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return 4;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    const JobStore::Opened opened = JobStore::open(copy);
    std::printf("%s\n", qPrintable(opened.problem));
    const QStringList names = QDir(mountPoint).entryList(QDir::Files | QDir::NoDotAndDotDot);
    const bool untouched = readAll(copy) == bytes &&
                           names.filter(QStringLiteral(".broken-")).isEmpty() && !opened.store;
    return untouched ? 0 : 1;
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--open-on-full-disk") == 0)
        return openOnFullDisk(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 5 && qstrcmp(argv[1], "--write-rows") == 0)
        return writeRows(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         atoi(argv[4]));
    TestJobStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_job_store.moc"
