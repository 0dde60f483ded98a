/*
 * Keeps the job history in an SQLite file, one row per job id. A store comes from open(), which
 * connects, checks the file and brings its schema up to date, waits out passing failures and
 * replaces a broken file with a new one. After that saveAll() writes batches through one prepared
 * statement, and jobRecordFrom() turns rows back into records. The methods find the database by
 * the store's connection name; Qt allows a connection only on the thread that made it, so a store
 * has to be opened, used and destroyed on one thread.
 */
#include "job_store.h"

#include "job_record_json.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <chrono>
#include <thread>

namespace {

// Shared by the whole program. Qt keeps connections in one registry by name, and adding one under
// a name already in use replaces the other, so each store and each copy takes a new number. It is
// atomic because stores may be opened on several threads.
QAtomicInt connections;

QString nextConnectionName()
{
    return QStringLiteral("tovalin-job-store-%1").arg(connections.fetchAndAddRelaxed(1));
}

// An invalid time becomes a NULL of integer type; a 0 would read back as the first moment of 1970.
QVariant msecs(const QDateTime &time)
{
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch()) : QVariant(QVariant::LongLong);
}

// The column holds milliseconds since 1970 in UTC, so the moment does not depend on the time zone
// of the computer that reads it.
QDateTime timeFrom(const QVariant &value)
{
    return value.isNull() ? QDateTime()
                          : QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

// Empty becomes NULL, which optionalDouble() and optionalInt() turn back into empty; a stored 0 is
// therefore always a real 0.
template <typename Number> QVariant optional(const std::optional<Number> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

std::optional<double> optionalDouble(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

std::optional<int> optionalInt(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// A text for a column that holds no NULL: an empty text stays an empty text.
QVariant notNull(const QString &text)
{
    // A null QString would be bound as NULL, the column would refuse it, and saveAll() would then
    // roll back the whole batch for one missing text.
    return text.isNull() ? QVariant(QLatin1String("")) : QVariant(text);
}

QString errorOf(const QSqlQuery &query)
{
    return query.lastError().text();
}

QString settingsText(const SettingsSnapshot &settings)
{
    return QString::fromUtf8(
        QJsonDocument(settingsToJson(settings)).toJson(QJsonDocument::Compact));
}

// Rewrites every row's settings in today's form: rows written before version 3 hold
// the texts the window showed, which settingsFromJson still reads.
std::optional<QString> storeSettingsByValues(QSqlDatabase &database)
{
    // All read before any is written: a statement still reading a table that changes
    // under it may or may not see the change.
    QVector<QPair<QVariant, QString>> rewritten;
    QSqlQuery rows(database);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT id, settings FROM jobs")))
        return errorOf(rows);
    while (rows.next()) {
        // A text that does not parse gives an empty object, from which settingsFromJson() makes
        // default settings, so one unreadable row does not stop the migration.
        const QJsonObject stored = QJsonDocument::fromJson(rows.value(1).toByteArray()).object();
        rewritten.append({rows.value(0), settingsText(settingsFromJson(stored))});
    }
    // next() returns false at the end and on an error alike; only lastError() shows that rows are
    // missing from the list.
    if (rows.lastError().isValid())
        return errorOf(rows);
    rows.finish();
    QSqlQuery update(database);
    if (!update.prepare(QStringLiteral("UPDATE jobs SET settings = ? WHERE id = ?")))
        return errorOf(update);
    // The updates run inside the transaction migrate() has begun, so a failure half way leaves
    // every row in its old form.
    for (const auto &[id, settings] : rewritten) {
        update.addBindValue(settings);
        update.addBindValue(id);
        if (!update.exec())
            return errorOf(update);
    }
    return std::nullopt;
}

// Runs each statement of the text, separated by ";".
std::optional<QString> runScript(QSqlDatabase &database, const char *script)
{
    // The split knows nothing of SQL quoting, so no statement in a script may hold a ";" inside a
    // text or a trigger body. The blank piece after the last ";" is skipped.
    for (const QString &statement : QString::fromLatin1(script).split(QLatin1Char(';'))) {
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery query(database);
        if (!query.exec(statement))
            return errorOf(query);
    }
    return std::nullopt;
}

// One step of the schema: the statements that take the version before it to its own,
// and what then rewrites the rows, where they change.
struct Migration
{
    // Runs before rewriteRows, which can therefore rely on the columns the script adds.
    // rewriteRows is null for a step that leaves the rows alone.
    const char *script;
    std::optional<QString> (*rewriteRows)(QSqlDatabase &);
};

// The schema, one step per version.
const Migration migrations[] = {
    // 1: identity, command, where the job is and how to find its process.
    {"CREATE TABLE jobs ("
     " id TEXT PRIMARY KEY,"
     " name TEXT NOT NULL,"
     " backend TEXT NOT NULL,"
     " job_folder TEXT NOT NULL,"
     " structure_path TEXT NOT NULL,"
     " final_command TEXT NOT NULL,"
     " control_input TEXT NOT NULL,"
     " xtb_folder TEXT NOT NULL,"
     " settings TEXT NOT NULL,"
     " task TEXT NOT NULL,"
     " method TEXT NOT NULL,"
     " state TEXT NOT NULL,"
     " outcome TEXT,"
     " outcome_detail TEXT,"
     " exit_status INTEGER,"
     " signal INTEGER,"
     " created INTEGER NOT NULL,"
     " started INTEGER,"
     " ended INTEGER,"
     " pid INTEGER,"
     " pid_start_time INTEGER,"
     " scheduler_job_id TEXT);"
     "CREATE INDEX jobs_state ON jobs(state);",
     nullptr},
    // 2: what each job gave, where a job submitted over SSH lives, and the order the
    // history is shown in.
    {"ALTER TABLE jobs ADD COLUMN summary TEXT;"
     "ALTER TABLE jobs ADD COLUMN process_location TEXT;"
     "ALTER TABLE jobs ADD COLUMN energy REAL;"
     "ALTER TABLE jobs ADD COLUMN gap REAL;"
     "ALTER TABLE jobs ADD COLUMN cycles INTEGER;"
     "ALTER TABLE jobs ADD COLUMN converged INTEGER;"
     "ALTER TABLE jobs ADD COLUMN imaginary_count INTEGER;"
     "ALTER TABLE jobs ADD COLUMN free_energy REAL;"
     "CREATE INDEX jobs_created ON jobs(created);",
     nullptr},
    // 3: settings by their values instead of the window's texts.
    {"", storeSettingsByValues},
    // 4: the study a job belongs to, its row there and the study's limit.
    {"ALTER TABLE jobs ADD COLUMN study_id TEXT;"
     "ALTER TABLE jobs ADD COLUMN study_row INTEGER;"
     "ALTER TABLE jobs ADD COLUMN study_at_once INTEGER;"
     "CREATE INDEX jobs_study ON jobs(study_id);",
     nullptr},
    // 5: the computer a job was started from and its start then, and the cluster a
    // scheduler's id is of.
    {"ALTER TABLE jobs ADD COLUMN host TEXT;"
     "ALTER TABLE jobs ADD COLUMN boot_id TEXT;"
     "ALTER TABLE jobs ADD COLUMN cluster TEXT;",
     nullptr},
    // 6: the program that follows the job.
    {"ALTER TABLE jobs ADD COLUMN follower_pid INTEGER;"
     "ALTER TABLE jobs ADD COLUMN follower_start_time INTEGER;",
     nullptr},
};
// The entry at index v takes a file from version v to v + 1, so the length of the table is the
// newest version. A change of the schema needs a new entry at the end and a higher currentVersion;
// editing an older entry would not reach files already stamped with its version.
static_assert(std::size(migrations) == JobStore::currentVersion);

// Moves a file that is no database aside, under a name that says when.
std::optional<QString> moveAside(const QString &path, QString *movedTo)
{
    *movedTo = path + QStringLiteral(".broken-") +
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QDir().rename(path, *movedTo))
        return QStringLiteral("it cannot be moved aside");
    // These two belong to the moved file: the latest commits may be only in the -wal, and SQLite
    // finds it by the database's name, so they have to be renamed alike. Either may be absent,
    // hence the results are not checked.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::rename(path + QLatin1String(suffix), *movedTo + QLatin1String(suffix));
    return std::nullopt;
}

// SQLite's primary result code of the error; -1 when it gives none.
int resultCode(const QSqlError &error)
{
    bool isNumber = false;
    // SQLite's extended codes carry the primary code in the low byte: 261 (SQLITE_BUSY_RECOVERY) &
    // 255 is 5, SQLITE_BUSY. Without the mask such codes would match none of the numbers compared
    // below.
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    return isNumber ? code : -1;
}

// SQLite's own word that the file's content is broken: SQLITE_CORRUPT, SQLITE_NOTADB.
bool saysCorrupt(const QSqlError &error)
{
    const int code = resultCode(error);
    return code == 11 || code == 26;
}

// SQLITE_BUSY, SQLITE_LOCKED, SQLITE_IOERR, SQLITE_CANTOPEN.
bool mayPass(const QSqlError &error)
{
    const int code = resultCode(error);
    return code == 5 || code == 6 || code == 10 || code == 14;
}

// How often, and how far apart, an open that may pass is tried: half a second in all.
constexpr int openTries = 20;
// The first try comes without a wait, so there are at most 19 waits, 475 ms together. Time that
// SQLite itself spends waiting for a lock within a try comes on top.
constexpr std::chrono::milliseconds betweenOpenTries(25);

} // namespace

// Reads the row the query stands on, so next() must have returned true. Columns are looked up by
// name, which makes their order irrelevant, but the SELECT has to include each one named here.
JobRecord jobRecordFrom(const QSqlQuery &query)
{
    const auto value = [&](const char *column) { return query.value(QLatin1String(column)); };
    JobRecord record;
    JobRequest &request = record.request;
    request.id = JobId::fromText(value("id").toString());
    request.jobName = value("name").toString();
    request.jobFolder = value("job_folder").toString();
    request.structurePath = value("structure_path").toString();
    request.finalCommand = value("final_command").toString();
    request.controlInput = value("control_input").toString();
    request.xtbFolder = value("xtb_folder").toString();
    request.settings =
        settingsFromJson(QJsonDocument::fromJson(value("settings").toByteArray()).object());
    record.backend = value("backend").toString();
    // A state name this program does not know counts as ended, as it does when a record is read
    // from JSON.
    record.state = jobStateFromName(value("state").toString()).value_or(JobState::Ended);
    // Without a known outcome name the record has no outcome, and the detail, exit status and
    // signal columns are ignored.
    if (const auto kind = outcomeKindFromName(value("outcome").toString())) {
        JobOutcome outcome;
        outcome.kind = *kind;
        outcome.detail = value("outcome_detail").toString();
        // The counterpart of bind(), which stores a negative exit status as NULL.
        outcome.exitStatus = value("exit_status").isNull() ? -1 : value("exit_status").toInt();
        outcome.signal = value("signal").toInt();
        record.outcome = outcome;
    }
    record.created = timeFrom(value("created"));
    record.started = timeFrom(value("started"));
    record.ended = timeFrom(value("ended"));
    record.process.pid = value("pid").toLongLong();
    record.process.startTime = value("pid_start_time").toULongLong();
    record.process.schedulerJobId = value("scheduler_job_id").toString();
    record.process.location = value("process_location").toString();
    record.process.cluster = value("cluster").toString();
    record.machine = MachineIdentity{value("host").toString(), value("boot_id").toString()};
    record.follower = ProgramIdentity{value("follower_pid").toLongLong(),
                                      value("follower_start_time").toULongLong()};
    // The study_id alone decides whether the job belongs to a study; it is NULL for rows written
    // before version 4. A negative limit is raised to 0.
    if (!value("study_id").isNull())
        request.study = StudyPlace{value("study_id").toString(), value("study_row").toInt(),
                                   std::max(0, value("study_at_once").toInt())};
    record.summary = value("summary").toString();
    record.figures.energy = optionalDouble(value("energy"));
    record.figures.gap = optionalDouble(value("gap"));
    record.figures.cycles = optionalInt(value("cycles"));
    // NULL has to be caught first, since toBool() would turn "not known" into "not converged".
    if (!value("converged").isNull())
        record.figures.converged = value("converged").toBool();
    record.figures.imaginaryCount = optionalInt(value("imaginary_count"));
    record.figures.freeEnergy = optionalDouble(value("free_energy"));
    return record;
}

JobStore::JobStore(const QString &connectionName, const QString &path)
    : connection(connectionName), filePath(path)
{
}

// The order matters: removeDatabase() needs every query and QSqlDatabase object of the connection
// gone. So the prepared statement goes first, and the temporary object used for close() ends with
// its own line.
JobStore::~JobStore()
{
    saving.reset();
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

// Returns a store, a problem, or both: both together mean that the old file was moved aside and a
// new one is in use. A store is handed out only after it has been connected and migrated.
JobStore::Opened JobStore::open(const QString &path, int version)
{
    Opened opened;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        opened.problem =
            QStringLiteral("The job history is off for this run: the folder %1 cannot be made")
                .arg(folder);
        return opened;
    }
    const auto off = [&](const QString &why) {
        opened.problem =
            QStringLiteral("The job history is off for this run: %1: %2").arg(path, why);
        return std::move(opened);
    };
    if (QFileInfo(path).isDir())
        return off(QStringLiteral("it is a folder"));

    // Attempt 0 is for the file as found, attempt 1 for the new one made after a broken file was
    // moved aside. The number of tries is not reset between them, so both share one limit.
    for (int attempt = 0, tries = 1; attempt < 2; ++attempt) {
        std::unique_ptr<JobStore> store(new JobStore(nextConnectionName(), path));
        if (const auto failure = store->connect()) {
            // Closes the file and frees its connection before the wait or the renaming below; some
            // systems refuse to rename a file that is open.
            store.reset();
            if (failure->passing && tries < openTries) {
                ++tries;
                // Cancels the loop's ++attempt, so that waiting for a lock does not use up an
                // attempt: 0 becomes -1 here and 0 again at the top.
                --attempt;
                std::this_thread::sleep_for(betweenOpenTries);
                continue;
            }
            // Only a file SQLite calls broken is moved aside. Anything else (a full
            // disk, a file or -shm it may not open, a lock held too long) says nothing
            // about the rows: the file stays as it is, for the next run.
            if (attempt == 1 || !failure->corrupt || !QFileInfo::exists(path))
                return off(failure->text);
            QString movedTo;
            if (moveAside(path, &movedTo))
                return off(QStringLiteral("it cannot be read (%1) and cannot be moved aside")
                               .arg(failure->text));
            opened.problem = QStringLiteral("The job history %1 could not be read (%2); it was "
                                            "moved to %3 and a new one was started")
                                 .arg(path, failure->text, movedTo);
            // The next round finds no file at the path, and SQLite creates an empty one there. The
            // problem text stays set, so the caller can still report the move.
            continue;
        }
        // A failed migration is neither retried nor a reason to move the file: its rows are
        // readable, and migrate() has rolled back the step that failed.
        if (const auto error = store->migrate(version))
            return off(*error);
        opened.store = std::move(store);
        return opened;
    }
    return opened;
}

// Copies through SQLite instead of byte by byte: VACUUM INTO takes one consistent state of the
// source, including commits that are still only in its write-ahead log, and writes it as a single
// file. The work goes to a temporary name beside the target, so the target appears complete or not
// at all.
std::optional<QString> JobStore::copy(const QString &from, const QString &to)
{
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(to).absolutePath());
    const QString partial =
        to + QStringLiteral(".copying-%1").arg(QCoreApplication::applicationPid());
    // VACUUM INTO refuses a target that already has content, and an earlier process with the same
    // id may have left one behind.
    QFile::remove(partial);
    const QString name = nextConnectionName();
    std::optional<QString> error;
    {
        // Lives in a block of its own because the connection's objects must be destroyed before
        // removeDatabase() is called below; otherwise Qt warns that the connection is still in
        // use.
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(from);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (source.open()) {
            QSqlQuery vacuum(source);
            if (!vacuum.prepare(QStringLiteral("VACUUM INTO ?")))
                error = vacuum.lastError().text();
            vacuum.addBindValue(partial);
            if (!error && !vacuum.exec())
                error = vacuum.lastError().text();
        } else {
            error = source.lastError().text();
        }
        source.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Qt's rename does not replace a file: a history another start of the program made
    // meanwhile stays.
    if (!error && !QFile::rename(partial, to))
        error = QStringLiteral("%1 could not be put in place").arg(partial);
    if (error)
        QFile::remove(partial);
    return error;
}

// An empty result means success. A failure carries its text and the two answers open() decides by:
// whether the file is broken and whether trying again may help.
std::optional<JobStore::OpenFailure> JobStore::connect()
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    database.setDatabaseName(filePath);
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    const auto failure = [](const QSqlError &error) {
        return OpenFailure{error.text(), saysCorrupt(error), mayPass(error)};
    };
    if (!database.open())
        return failure(database.lastError());
    // Opening alone proves little, because SQLite reads the file only when a statement needs it.
    // This check is where a file that is no database, or a damaged one, shows itself.
    QSqlQuery check(database);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
        return failure(check.lastError());
    // One line of what may be a hundred.
    if (const QString found = check.value(0).toString(); found != QLatin1String("ok"))
        return OpenFailure{found.section(QLatin1Char('\n'), 0, 0), true, false};
    // The journal mode cannot change while a statement is still reading.
    check.finish();
    // Write-ahead logging: readers (the history window, another copy of the program)
    // never wait for a write, and a commit syncs nothing but at checkpoints; a crash
    // of the program still loses no committed job.
    QSqlQuery wal(database);
    if (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !wal.next())
        return failure(wal.lastError());
    wal.finish();
    if (!wal.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return failure(wal.lastError());
    return std::nullopt;
}

// A new file gives 0, SQLite's initial user_version, which is also the index of the first
// migration. -1 means that the version could not be read.
int JobStore::schemaVersion() const
{
    QSqlQuery query(QSqlDatabase::database(connection));
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Each round runs one step in a transaction of its own. With a target of 6, a new file starts at
// 0, runs migrations[0] and is stamped 1, and so on until the stamp is 6. A failure undoes only
// the step at hand; those before it stay committed, and the next open continues from there.
std::optional<QString> JobStore::migrate(int to)
{
    QSqlDatabase database = QSqlDatabase::database(connection);
    QSqlQuery control(database);
    // Each step runs under the write lock, taken before the version is read again: two
    // programs opening a new or older file at once must not both run a step, which
    // would turn the history off for one of them.
    for (int version = schemaVersion(); version < to; version = schemaVersion()) {
        if (version < 0)
            return QStringLiteral("its version cannot be read");
        if (!control.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return errorOf(control);
        // Another program may have finished the step while this one waited for the lock. If the
        // version was 3 before and is 4 now, index 4 runs next and step 3 is not repeated.
        version = schemaVersion();
        if (version < 0 || version >= to) {
            // Gives the lock back with nothing changed. The loop then reads the version once more
            // and either ends or reports that it cannot be read.
            control.exec(QStringLiteral("ROLLBACK"));
            continue;
        }
        const Migration &step = migrations[version];
        std::optional<QString> error = runScript(database, step.script);
        if (!error && step.rewriteRows)
            error = step.rewriteRows(database);
        QSqlQuery stamp(database);
        if (!error && !stamp.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1)))
            error = errorOf(stamp);
        if (!error && !control.exec(QStringLiteral("COMMIT")))
            error = errorOf(control);
        if (error) {
            // Needed after a failed COMMIT as well, since one refused because the file is busy
            // leaves the transaction open.
            control.exec(QStringLiteral("ROLLBACK"));
            return error;
        }
    }
    // A file with a higher version than any step leads to never enters the loop, so it reaches
    // this refusal unchanged.
    if (schemaVersion() > currentVersion)
        return QStringLiteral("it was written by a newer Tovalin");
    return std::nullopt;
}

std::optional<QString> JobStore::save(const JobRecord &record)
{
    return saveAll({record});
}

// Writes all the records or none: the first failure rolls the batch back and its text is returned.
// When an id occurs twice, the later record wins, and an empty list succeeds without writing a
// row.
std::optional<QString> JobStore::saveAll(const QVector<JobRecord> &records)
{
    QSqlDatabase database = QSqlDatabase::database(connection);
    // Prepared at the first save and kept for the store's lifetime, so later batches skip the
    // parsing. It names columns of the newest schema, so preparing it fails on a file left at a
    // lower version.
    if (!saving) {
        auto prepared = std::make_unique<QSqlQuery>(database);
        // Inserts a new id and updates the row of a known one in place. A new column has to be
        // added to the column list, the values and the update list here, and also to bind() and
        // jobRecordFrom(); left out of the update list, it would keep its first value for good.
        const bool ready = prepared->prepare(QStringLiteral(
            "INSERT INTO jobs (id, name, backend, job_folder, structure_path, final_command,"
            " control_input, xtb_folder, settings, task, method, state, outcome, outcome_detail,"
            " exit_status, signal, created, started, ended, pid, pid_start_time, scheduler_job_id,"
            " process_location, summary, energy, gap, cycles, converged, imaginary_count,"
            " free_energy, study_id, study_row, study_at_once, host, boot_id, cluster,"
            " follower_pid, follower_start_time)"
            " VALUES (:id, :name, :backend, :job_folder, :structure_path, :final_command,"
            " :control_input, :xtb_folder, :settings, :task, :method, :state, :outcome,"
            " :outcome_detail, :exit_status, :signal, :created, :started, :ended, :pid,"
            " :pid_start_time, :scheduler_job_id, :process_location, :summary, :energy, :gap,"
            " :cycles, :converged, :imaginary_count, :free_energy, :study_id, :study_row,"
            " :study_at_once, :host, :boot_id, :cluster, :follower_pid, :follower_start_time)"
            " ON CONFLICT(id) DO UPDATE SET name = excluded.name, backend = excluded.backend,"
            " job_folder = excluded.job_folder, structure_path = excluded.structure_path,"
            " final_command = excluded.final_command, control_input = excluded.control_input,"
            " xtb_folder = excluded.xtb_folder, settings = excluded.settings, task = excluded.task,"
            " method = excluded.method, state = excluded.state, outcome = excluded.outcome,"
            " outcome_detail = excluded.outcome_detail, exit_status = excluded.exit_status,"
            " signal = excluded.signal, created = excluded.created, started = excluded.started,"
            " ended = excluded.ended, pid = excluded.pid, pid_start_time = excluded.pid_start_time,"
            " scheduler_job_id = excluded.scheduler_job_id,"
            " process_location = excluded.process_location, summary = excluded.summary,"
            " energy = excluded.energy, gap = excluded.gap, cycles = excluded.cycles,"
            " converged = excluded.converged, imaginary_count = excluded.imaginary_count,"
            " free_energy = excluded.free_energy, study_id = excluded.study_id,"
            " study_row = excluded.study_row, study_at_once = excluded.study_at_once,"
            " host = excluded.host, boot_id = excluded.boot_id, cluster = excluded.cluster,"
            " follower_pid = excluded.follower_pid,"
            " follower_start_time = excluded.follower_start_time"));
        if (!ready)
            return errorOf(*prepared);
        saving = std::move(prepared);
    }
    if (!database.transaction())
        return database.lastError().text();
    QSqlQuery &query = *saving;
    bool saved = true;
    for (const JobRecord &record : records) {
        bind(record);
        saved = query.exec();
        // Resets the statement, so that it is no longer active when the transaction is committed
        // or the next record is bound.
        query.finish();
        if (!saved)
            break;
    }
    if (!saved || !database.commit()) {
        // A failed row leaves its error on the query, a failed commit leaves it on the database.
        // The text is taken before the rollback, which may set an error of its own.
        const QString error =
            query.lastError().isValid() ? errorOf(query) : database.lastError().text();
        database.rollback();
        return error;
    }
    return std::nullopt;
}

// Fills every placeholder of the prepared statement for one record. The statement is reused, so a
// placeholder left out here would keep the previous record's value. saveAll() must have prepared
// it first.
void JobStore::bind(const JobRecord &record)
{
    const JobRequest &request = record.request;
    QSqlQuery &query = *saving;
    query.bindValue(QStringLiteral(":id"), request.id.toText());
    query.bindValue(QStringLiteral(":name"), notNull(request.jobName));
    query.bindValue(QStringLiteral(":backend"), notNull(record.backend));
    query.bindValue(QStringLiteral(":job_folder"), notNull(request.jobFolder));
    query.bindValue(QStringLiteral(":structure_path"), notNull(request.structurePath));
    query.bindValue(QStringLiteral(":final_command"), notNull(request.finalCommand));
    query.bindValue(QStringLiteral(":control_input"), notNull(request.controlInput));
    query.bindValue(QStringLiteral(":xtb_folder"), notNull(request.xtbFolder));
    query.bindValue(QStringLiteral(":settings"), settingsText(request.settings));
    // As the history window shows them and finds them by its filter.
    query.bindValue(QStringLiteral(":task"),
                    choices::tasks.text(choices::tasks.indexOf(request.settings.task)));
    query.bindValue(QStringLiteral(":method"),
                    choices::methods.text(choices::methods.indexOf(request.settings.method)));
    query.bindValue(QStringLiteral(":state"), jobStateName(record.state));
    query.bindValue(QStringLiteral(":outcome"), record.outcome ? outcomeName(record.outcome->kind)
                                                               : QVariant(QVariant::String));
    query.bindValue(QStringLiteral(":outcome_detail"),
                    record.outcome ? record.outcome->detail : QVariant(QVariant::String));
    // A missing outcome and a negative status both become NULL, so a stored 0 always means that an
    // exit status of 0 was reported.
    query.bindValue(QStringLiteral(":exit_status"),
                    record.outcome && record.outcome->exitStatus >= 0
                        ? QVariant(record.outcome->exitStatus)
                        : QVariant(QVariant::Int));
    query.bindValue(QStringLiteral(":signal"), record.outcome ? record.outcome->signal : 0);
    // Has to be a valid time: the column is NOT NULL, and a NULL here would fail the whole batch.
    query.bindValue(QStringLiteral(":created"), msecs(record.created));
    query.bindValue(QStringLiteral(":started"), msecs(record.started));
    query.bindValue(QStringLiteral(":ended"), msecs(record.ended));
    query.bindValue(QStringLiteral(":pid"), record.process.pid);
    // SQLite's integers are signed 64-bit, hence the cast; toULongLong() in jobRecordFrom()
    // reverses it.
    query.bindValue(QStringLiteral(":pid_start_time"), qint64(record.process.startTime));
    query.bindValue(QStringLiteral(":scheduler_job_id"), record.process.schedulerJobId);
    query.bindValue(QStringLiteral(":process_location"), record.process.location);
    query.bindValue(QStringLiteral(":cluster"), record.process.cluster);
    query.bindValue(QStringLiteral(":host"), record.machine.host);
    query.bindValue(QStringLiteral(":boot_id"), record.machine.bootId);
    query.bindValue(QStringLiteral(":follower_pid"), record.follower.pid);
    query.bindValue(QStringLiteral(":follower_start_time"), qint64(record.follower.startTime));
    query.bindValue(QStringLiteral(":summary"), record.summary);
    const ResultFigures &figures = record.figures;
    query.bindValue(QStringLiteral(":energy"), optional(figures.energy));
    query.bindValue(QStringLiteral(":gap"), optional(figures.gap));
    query.bindValue(QStringLiteral(":cycles"), optional(figures.cycles));
    query.bindValue(QStringLiteral(":converged"),
                    figures.converged ? QVariant(int(*figures.converged)) : QVariant());
    query.bindValue(QStringLiteral(":imaginary_count"), optional(figures.imaginaryCount));
    query.bindValue(QStringLiteral(":free_energy"), optional(figures.freeEnergy));
    const StudyPlace &study = request.study;
    // The three study columns are NULL together for a job outside a study, which is how
    // jobRecordFrom() recognises one.
    query.bindValue(QStringLiteral(":study_id"),
                    study.isSet() ? QVariant(study.studyId) : QVariant(QVariant::String));
    query.bindValue(QStringLiteral(":study_row"),
                    study.isSet() ? QVariant(study.row) : QVariant(QVariant::Int));
    query.bindValue(QStringLiteral(":study_at_once"),
                    study.isSet() ? QVariant(study.atOnce) : QVariant(QVariant::Int));
}

// An id that is not in the history counts as success, since the DELETE then simply matches no row.
std::optional<QString> JobStore::remove(const JobId &id)
{
    QSqlDatabase database = QSqlDatabase::database(connection);
    QSqlQuery query(database);
    query.prepare(QStringLiteral("DELETE FROM jobs WHERE id = ?"));
    query.addBindValue(id.toText());
    if (!query.exec())
        return errorOf(query);
    return std::nullopt;
}

// Empty when there is no such job, but also when the query fails; the two cannot be told apart by
// the result.
std::optional<JobRecord> JobStore::find(const JobId &id) const
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("SELECT * FROM jobs WHERE id = ?"));
    query.addBindValue(id.toText());
    if (!query.exec() || !query.next())
        return std::nullopt;
    return jobRecordFrom(query);
}

// Oldest first. The literal in the query has to stay equal to the name under which the ended state
// is stored. A failed query gives an empty list, the same as when every job has ended.
QVector<JobRecord> JobStore::unfinished() const
{
    QSqlQuery query(QSqlDatabase::database(connection));
    QVector<JobRecord> records;
    if (!query.exec(QStringLiteral("SELECT * FROM jobs WHERE state <> 'ended' ORDER BY created")))
        return records;
    while (query.next())
        records.append(jobRecordFrom(query));
    return records;
}

// -1 sets a failed query apart from an empty history, which gives 0.
int JobStore::count() const
{
    QSqlQuery query(QSqlDatabase::database(connection));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM jobs")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Holds the file at its present number of pages, for this connection only. A later write that
// needs another page fails as if the disk were full, and saveAll() rolls it back and returns the
// error; a write that fits into the pages already there still succeeds.
void JobStore::stopGrowing()
{
    // SQLite does not go below the file's present size.
    QSqlQuery(QSqlDatabase::database(connection)).exec(QStringLiteral("PRAGMA max_page_count = 1"));
}
