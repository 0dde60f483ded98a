/*
 * Reads studies out of the job history without a JobStore, so no file is created, migrated or
 * moved aside. Both readers hand a callback to withHistory, which opens a read-only connection,
 * runs the callback and removes the connection. A missing file, a failed open or a failed query
 * gives an empty list, with no error reported.
 */
#include "study_records.h"

#include "job_store.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace {

QAtomicInt connections;

// Runs the reading on a read-only connection that is gone afterwards.
void withHistory(const QString &historyPath, const std::function<void(QSqlDatabase &)> &read)
{
    if (!QFileInfo(historyPath).isFile())
        return;
    // Qt keeps connections by name and replaces one added again under the same name; the counter
    // keeps them apart.
    const QString name =
        QStringLiteral("tovalin-study-records-%1").arg(connections.fetchAndAddRelaxed(1));
    {
        // The inner scope destroys this handle before removeDatabase, which needs every handle and
        // query on the connection gone; the callbacks' queries are local and end sooner.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(historyPath);
        database.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (database.open())
            read(database);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QVector<RecordedStudy> readRecordedStudies(const QString &historyPath)
{
    QVector<RecordedStudy> studies;
    withHistory(historyPath, [&](QSqlDatabase &database) {
        QSqlQuery query(database);
        // A comparison in SQLite is 1 or 0, so the sum counts the ended jobs: five jobs, three
        // ended, give 5 and 3.
        if (!query.exec(QStringLiteral(
                "SELECT study_id, min(job_folder), count(*), sum(state = 'ended'), min(created)"
                " FROM jobs WHERE study_id IS NOT NULL GROUP BY study_id"
                " ORDER BY min(created) DESC")))
            return;
        while (query.next()) {
            RecordedStudy study;
            study.studyId = query.value(0).toString();
            // The parent of one job's folder: /data/s1/job1 gives /data/s1.
            study.folder = QFileInfo(query.value(1).toString()).path();
            study.jobs = query.value(2).toInt();
            study.ended = query.value(3).toInt();
            study.created = QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong(), Qt::UTC);
            studies.append(study);
        }
    });
    return studies;
}

QVector<JobRecord> readStudyJobs(const QString &historyPath, const QString &studyId)
{
    QVector<JobRecord> records;
    withHistory(historyPath, [&](QSqlDatabase &database) {
        QSqlQuery query(database);
        query.prepare(QStringLiteral("SELECT * FROM jobs WHERE study_id = ? ORDER BY study_row"));
        query.addBindValue(studyId);
        if (!query.exec())
            return;
        while (query.next())
            records.append(jobRecordFrom(query));
    });
    return records;
}
