// The job history: one SQLite file (jobs.sqlite in the user's data folder) holding a
// row per job, written at each change of the job's state. A small class over one
// connection; every write is a transaction, so a failed one (a full disk) leaves no
// half-written row. The schema's version is SQLite's user_version, and the
// migrations from each version to the next are here in code. Two copies of the
// program can use one file: it runs in WAL mode and waits its turn when busy.
#pragma once

#include "jobs/job_model.h"

#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

class JobStore
{
  public:
    static constexpr int currentVersion = 6;

    struct Opened
    {
        std::unique_ptr<JobStore> store; // null: the history is off for this run
        QString problem;                 // one line to print, empty when all went well
    };

    // Opens the file, creating it and its folder when missing and migrating an older
    // schema. A file SQLite finds corrupt or no database at all is moved aside under a
    // time-stamped name and a new one is started. On any other trouble (a full disk,
    // a file that may not be opened, a folder in its place) there is no store and the
    // file is left as it is. The version can be held back for the tests of the
    // migrations.
    static Opened open(const QString &path, int version = currentVersion);
    // Copies the history at `from`, as it is at one moment, into a new file `to`:
    // read in one transaction, so that a program writing `from` meanwhile leaves a
    // sound copy, and put in place whole. `from` is only read. The error when it
    // cannot (`to` is then not made).
    static std::optional<QString> copy(const QString &from, const QString &to);

    ~JobStore();
    JobStore(const JobStore &) = delete;
    JobStore &operator=(const JobStore &) = delete;

    QString path() const { return filePath; }
    int schemaVersion() const;

    // Writes the whole record, replacing the job's row. The error when it cannot; the
    // row is then as it was.
    std::optional<QString> save(const JobRecord &record);
    // Writes the records in one transaction: all or, on an error, none.
    std::optional<QString> saveAll(const QVector<JobRecord> &records);
    // Takes the job's row out; its files are not touched.
    std::optional<QString> remove(const JobId &id);

    std::optional<JobRecord> find(const JobId &id) const;
    // Jobs that were not known to have ended: queued, running or stopping.
    QVector<JobRecord> unfinished() const;
    int count() const;

    // For the tests of a full disk: the file may not grow any more.
    void stopGrowing();

  private:
    explicit JobStore(const QString &connectionName, const QString &path);
    struct OpenFailure
    {
        QString text;
        bool corrupt = false; // the file's content is broken, not the way to it
        // A lock, a file or shared memory another program is making or taking down
        // this moment, as when two programs start on a new history together: worth
        // another try.
        bool passing = false;
    };
    // Opens the connection and checks that the file is a sound database.
    std::optional<OpenFailure> connect();
    std::optional<QString> migrate(int to);
    // Binds the record's values to the prepared statement that saves a job.
    void bind(const JobRecord &record);

    QString connection;
    QString filePath;
    // The statement that saves a job, prepared once: parsing it costs more than
    // running it.
    std::unique_ptr<QSqlQuery> saving;
};

class QSqlQuery;
// The record of the row a query stands on (SELECT * FROM jobs ...).
JobRecord jobRecordFrom(const QSqlQuery &query);
