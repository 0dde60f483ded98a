// The job history's studies over real SQLite files in a temporary folder: a job's
// place in its study written and read back, a history of the version before studies
// brought forward with its rows, and the studies and their jobs as the study list and
// a reopened study read them.

#include "history/job_record_json.h"
#include "history/job_store.h"
#include "history/study_records.h"
#include "support/earlier_history.h"
#include "support/setting_keys.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Writes job records through JobStore into a real database file and reads them back, either by job
// id through the store or by study through readRecordedStudies and readStudyJobs, which take only
// the file's path. Records are built by small helpers: one makes a waiting job with a given place
// in a study, another turns a copy of it into an ended job. Each test starts with a new temporary
// folder, so no rows carry over. Comparisons go through text forms of the records, either the
// place alone or the whole record as JSON.
Q_DECLARE_METATYPE(StudyPlace)

namespace {

// The odd 123 milliseconds make a loss of precision show: a creation time cut to whole seconds
// would fail the comparisons of the studies' times.
const QDateTime someTime = QDateTime::fromMSecsSinceEpoch(1765700000123, Qt::UTC);

JobRecord studyJob(const QString &folder, const QString &name, const StudyPlace &place,
                   const QDateTime &created)
{
    JobRecord record;
    JobRequest &request = record.request;
    request.id = JobId::create();
    request.jobName = name;
    request.jobFolder = folder + '/' + name;
    request.structurePath = request.jobFolder + '/' + name + ".xyz";
    // Both places marked %1 take the name, so conf_1 gives " --gfn 2 conf_1.xyz > conf_1.out".
    request.finalCommand = QStringLiteral(" --gfn 2 %1.xyz > %1.out").arg(name);
    request.settings = snapshotWith({"job=" + name, "structure=" + name + ".xyz"});
    request.study = place;
    record.backend = QStringLiteral("local");
    record.state = JobState::Waiting;
    record.created = created;
    return record;
}

// Works on a copy that keeps the job's id, so saving the result changes the row already written
// for the job instead of adding one. Start and end are set 1 and 5 seconds after creation, which
// keeps the three times in order.
JobRecord endedJob(JobRecord record, double energy)
{
    record.state = JobState::Ended;
    record.outcome = JobOutcome{JobOutcome::Completed, 0, 0, {}};
    record.started = record.created.addSecs(1);
    record.ended = record.created.addSecs(5);
    record.figures.energy = energy;
    return record;
}

// Flattens a place to text, so that a failed comparison names the entry that differs. Row 41 with
// four at once in study-a becomes "in a study", "study-a", "41", "4".
QStringList placeOf(const JobRecord &record)
{
    const StudyPlace &place = record.request.study;
    return {place.isSet() ? QStringLiteral("in a study") : QStringLiteral("alone"), place.studyId,
            QString::number(place.row), QString::number(place.atOnce)};
}

QStringList namesOf(const QVector<JobRecord> &records)
{
    QStringList names;
    for (const JobRecord &record : records)
        names << record.request.jobName;
    return names;
}

} // namespace

class TestStudyRecords : public QObject
{
    Q_OBJECT
  private slots:
    // Runs before each test function and again before each row of a data table.
    void init();
    void cleanup();

    void studyPlaceReadsBack_data();
    void studyPlaceReadsBack();
    void versionBeforeStudiesIsMigratedWithItsRows();
    void studiesNewestFirstAndJobsInRowOrder();
    void noHistoryHasNoStudies_data();
    void noHistoryHasNoStudies();

  private:
    // The data folder does not exist after init. Opening the store has to make it, and a test that
    // writes the file by other means must make it first.
    QString path() const { return folder->filePath(QStringLiteral("data/jobs.sqlite")); }
    std::unique_ptr<QTemporaryDir> folder;
};

void TestStudyRecords::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void TestStudyRecords::cleanup()
{
    // Deletes the folder with the database in it. The stores are local to the tests, so they are
    // closed by now.
    folder.reset();
}

void TestStudyRecords::studyPlaceReadsBack_data()
{
    QTest::addColumn<StudyPlace>("place");
    QTest::newRow("first row, no limit") << StudyPlace{"study-a", 0, 0};
    QTest::newRow("a later row, four at once") << StudyPlace{"study-a", 41, 4};
    // The quotes would break an SQL statement that had the id pasted into its text, and the last
    // character checks that text beyond ASCII survives.
    QTest::newRow("an odd study id") << StudyPlace{"it's \"b\" ∆", 7, 1};
    QTest::newRow("a job of its own") << StudyPlace{};
}

// The place is written with the row and read back as it was, through each change of
// the job's state.
void TestStudyRecords::studyPlaceReadsBack()
{
    QFETCH(StudyPlace, place);
    JobStore::Opened opened = JobStore::open(path());
    QVERIFY2(opened.store, qPrintable(opened.problem));
    JobRecord record = studyJob("/data/mol/study_1", "conf_1", place, someTime);
    QCOMPARE(opened.store->save(record), std::nullopt);
    QCOMPARE(placeOf(*opened.store->find(record.request.id)), placeOf(record));
    record = endedJob(record, -5.07);
    // The second save has the same id as the first, so it must replace the row; the count of 1 at
    // the end proves that it did.
    QCOMPARE(opened.store->save(record), std::nullopt);
    const std::optional<JobRecord> read = opened.store->find(record.request.id);
    QCOMPARE(placeOf(*read), placeOf(record));
    // The JSON form covers the rest of the record too, such as the outcome, times and energy that
    // endedJob filled in.
    QCOMPARE(jobRecordToJson(*read), jobRecordToJson(record));
    QCOMPARE(opened.store->count(), 1);
}

// A history of the version before studies keeps its rows, which belong to no study;
// rows written afterwards keep their places.
void TestStudyRecords::versionBeforeStudiesIsMigratedWithItsRows()
{
    // Asking for version 3 creates the file with the earlier tables. The store is a temporary that
    // closes at the end of this statement, before the plain connection opens the same file.
    QVERIFY(JobStore::open(path(), 3).store);
    const SettingsSnapshot settings = snapshotWith({"method=GFN1-xTB", "job=old_job"});
    withPlainConnection(path(), [&](QSqlDatabase &database) {
        QSqlQuery insert(database);
        // The row is written with plain SQL because saving through the store would need the
        // current tables. No column for a study is named, so the migration alone decides what
        // place the row gets.
        QVERIFY(insert.prepare(
            "INSERT INTO jobs (id, name, backend, job_folder, structure_path, final_command,"
            " control_input, xtb_folder, settings, task, method, state, outcome, created, energy)"
            " VALUES ('an-old-id', 'old_job', 'local', '/data/mol/old_job', '/data/mol/water.xyz',"
            " ' --gfn 1 water.xyz > old_job.out', '', '/usr/bin', ?, 'Single Point Energy "
            "calculations', 'GFN1-xTB', 'ended', 'completed', 1765700000000, -5.07)"));
        insert.addBindValue(QString::fromUtf8(
            QJsonDocument(settingsToJson(settings)).toJson(QJsonDocument::Compact)));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    });

    JobStore::Opened opened = JobStore::open(path());
    QVERIFY2(opened.store, qPrintable(opened.problem));
    // A migration that succeeds leaves no message behind, so the problem has to be empty even
    // though a store was returned.
    QCOMPARE(opened.problem, QString());
    QCOMPARE(opened.store->schemaVersion(), JobStore::currentVersion);
    QCOMPARE(opened.store->count(), 1);
    const std::optional<JobRecord> old = opened.store->find(JobId::fromText("an-old-id"));
    QVERIFY(old);
    QCOMPARE(old->request.jobName, QStringLiteral("old_job"));
    QCOMPARE(shown(old->request.settings), shown(settings));
    QCOMPARE(old->figures.energy, std::optional<double>(-5.07));
    QCOMPARE(old->outcome->kind, JobOutcome::Completed);
    // A default record is in no study, and the migrated row must read the same.
    QCOMPARE(placeOf(*old), placeOf(JobRecord{}));

    const JobRecord joined =
        studyJob("/data/mol/study_1", "conf_1", StudyPlace{"study-a", 0, 2}, someTime);
    QCOMPARE(opened.store->save(joined), std::nullopt);
    QCOMPARE(placeOf(*opened.store->find(joined.request.id)), placeOf(joined));
    // Closes the store first, so the studies are read from what is in the file.
    opened.store.reset();
    const QVector<RecordedStudy> studies = readRecordedStudies(path());
    QCOMPARE(studies.size(), 1);
    QCOMPARE(studies.first().studyId, QStringLiteral("study-a"));
    // One study with one job: the migrated row neither forms a study of its own nor adds to this
    // one.
    QCOMPARE(studies.first().jobs, 1);
}

// Two studies and a job of its own: the studies newest first, each with its folder and
// counts, and a study's jobs in row order whatever order they were written in.
void TestStudyRecords::studiesNewestFirstAndJobsInRowOrder()
{
    JobStore::Opened opened = JobStore::open(path());
    QVERIFY2(opened.store, qPrintable(opened.problem));
    const QString older = QStringLiteral("/data/mol/study_1");
    const QString newer = QStringLiteral("/data/other/study_2");
    // The position of a name here is its row, which lets the list serve as the expected order
    // further down.
    const QStringList olderNames{"conf_01", "conf_02", "conf_03", "conf_10"};
    QVector<JobRecord> records;
    // Written in another order than their rows, and later rows created earlier.
    for (const int row : {2, 0, 3, 1})
        records << studyJob(older, olderNames[row], StudyPlace{"older", row, 0},
                            someTime.addSecs(60 - 10 * row));
    // Following the write order 2, 0, 3, 1, index 0 holds conf_03 and index 2 holds conf_10, so
    // the older study has two ended and two waiting jobs.
    records[0] = endedJob(records[0], -5.0);
    records[2] = endedJob(records[2], -5.1);
    // These land at indexes 4, 5 and 6: water has ended, ethanol waits, and the job of its own is
    // the newest of all, though it must not appear as a study.
    records << endedJob(studyJob(newer, "water", StudyPlace{"newer", 0, 1}, someTime.addDays(1)),
                        -5.07)
            << studyJob(newer, "ethanol", StudyPlace{"newer", 1, 1}, someTime.addDays(1).addSecs(3))
            << studyJob("/data/mol", "alone", StudyPlace{}, someTime.addDays(2));
    for (const JobRecord &record : qAsConst(records))
        QCOMPARE(opened.store->save(record), std::nullopt);

    const QVector<RecordedStudy> studies = readRecordedStudies(path());
    QCOMPARE(studies.size(), 2);
    QCOMPARE(studies[0].studyId, QStringLiteral("newer"));
    QCOMPARE(studies[0].folder, newer);
    QCOMPARE(studies[0].jobs, 2);
    QCOMPARE(studies[0].ended, 1);
    QCOMPARE(studies[0].created, someTime.addDays(1));
    QCOMPARE(studies[1].studyId, QStringLiteral("older"));
    QCOMPARE(studies[1].folder, older);
    QCOMPARE(studies[1].jobs, 4);
    QCOMPARE(studies[1].ended, 2);
    // A study's time is that of its earliest job. Row 3 was created at 60 - 10 * 3 = 30 seconds,
    // before row 0 at 60, so neither the first row nor the first one written decides it.
    QCOMPARE(studies[1].created, someTime.addSecs(30));

    const QVector<JobRecord> olderJobs = readStudyJobs(path(), QStringLiteral("older"));
    QCOMPARE(namesOf(olderJobs), olderNames);
    for (int row = 0; row < olderJobs.size(); ++row) {
        QCOMPARE(olderJobs[row].request.study.row, row);
        // The records lie in write order, so the match is found by id. The names compared above
        // already show that the four expected jobs came back, so the search finds one.
        const JobRecord &written = *std::find_if(records.begin(), records.end(), [&](auto &r) {
            return r.request.id == olderJobs[row].request.id;
        });
        QCOMPARE(jobRecordToJson(olderJobs[row]), jobRecordToJson(written));
    }
    QCOMPARE(namesOf(readStudyJobs(path(), QStringLiteral("newer"))),
             (QStringList{"water", "ethanol"}));
    QCOMPARE(readStudyJobs(path(), QStringLiteral("no such study")).size(), 0);
    // The job of its own was saved without a study, and asking with no id must not bring it back.
    QCOMPARE(readStudyJobs(path(), QString()).size(), 0);

    // Read while the store is open and after a change, as the study list is.
    JobRecord last = records[5];
    // Index 5 is ethanol, the job of the newer study that still waited, so its ended count has to
    // go from 1 to 2.
    last = endedJob(last, -5.2);
    QCOMPARE(opened.store->save(last), std::nullopt);
    QCOMPARE(readRecordedStudies(path())[0].ended, 2);
}

void TestStudyRecords::noHistoryHasNoStudies_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("no file") << "none";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a file that is no database") << "garbage";
    QTest::newRow("an empty history") << "empty";
}

// Nothing to list, and nothing made where there was no history.
void TestStudyRecords::noHistoryHasNoStudies()
{
    QFETCH(QString, what);
    // Makes a folder at the very path where the database file would be.
    if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path()));
    // Creates the tables and closes the store at once, leaving a valid database without rows.
    if (what == QLatin1String("empty"))
        QVERIFY(JobStore::open(path()).store);
    if (what == QLatin1String("garbage")) {
        // No store is opened in this case, so the parent folder has to be made here before the
        // file can be.
        QVERIFY(QDir().mkpath(QFileInfo(path()).path()));
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file object ends with this block, which flushes and closes it before the reads
        // below.
        file.write(QByteArray(4096, 'x'));
    }
    QCOMPARE(readRecordedStudies(path()).size(), 0);
    QCOMPARE(readStudyJobs(path(), QStringLiteral("a-study")).size(), 0);
    // SQLite creates a missing file when it opens one in its default mode, so this makes sure that
    // reading alone leaves no new history behind.
    QCOMPARE(QFileInfo::exists(path()), what != QLatin1String("none"));
}

// Qt's SQL classes need a core application object to load their drivers, but no display.
QTEST_GUILESS_MAIN(TestStudyRecords)
#include "tst_study_records.moc"
