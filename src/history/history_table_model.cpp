/*
 * Shows the jobs table of an SQLite file through a proxy: a QSqlQueryModel holds the raw rows, and
 * this class puts its own columns and texts over them. The filter, the study and the sort order
 * are only stored by their setters; refresh() builds one SELECT from them all and hands it to the
 * source model. data() then picks raw values by column name and formats them at each call. The
 * read-only connection is found by its name and has to outlast the queries made on it.
 */
#include "history_table_model.h"

#include "common/machine_identity.h"
#include "common/paths.h"
#include "job_store.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Qt keeps connections by name for the whole process, and adding one under a name in use replaces
// the older; the count keeps two tables apart.
QAtomicInt connections;

// The columns the table reads, in the query's order.
const char *const selected = "id, name, structure_path, task, method, state, outcome,"
                             " outcome_detail, exit_status, signal, summary, energy, started,"
                             " ended, job_folder, host";

// What a column is sorted by.
QString orderOf(int column)
{
    // ORDER BY cannot take a bound value, so the text goes straight into the statement: only these
    // fixed expressions may come from here. Started and any column without a case sort by the
    // start.
    switch (column) {
    case HistoryTableModel::Name:
        return QStringLiteral("name");
    case HistoryTableModel::Structure:
        return QStringLiteral("structure_path");
    case HistoryTableModel::Task:
        return QStringLiteral("task");
    case HistoryTableModel::Method:
        return QStringLiteral("method");
    case HistoryTableModel::Outcome:
        // A job without an outcome sorts by its state, much as the cell shows one or the other.
        return QStringLiteral("coalesce(outcome, state)");
    case HistoryTableModel::Energy:
        return QStringLiteral("energy");
    case HistoryTableModel::Duration:
        // NULL for a job that has not ended; SQLite takes NULL as smaller than any number, so such
        // jobs come first in ascending order.
        return QStringLiteral("(ended - started)");
    case HistoryTableModel::Folder:
        return QStringLiteral("job_folder");
    }
    return QStringLiteral("started");
}

// Gives at most two units and cuts the rest off without rounding: 3725 s leaves 125 s after the
// hour, 125 / 60 = 2, so "1 h 2 min"; 90000 s is "1 d 1 h".
QString durationText(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    if (seconds < 86400)
        return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
    return QStringLiteral("%1 d %2 h").arg(seconds / 86400).arg(seconds % 86400 / 3600);
}

// The filter's text as a LIKE pattern that matches it literally.
QString likePattern(const QString &text)
{
    QString escaped = text;
    // The backslash goes first, or it would double the ones put in for % and _. "5%_a" becomes
    // "%5\%\_a%", where only the outer two % are wildcards.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

HistoryTableModel::HistoryTableModel(const QString &historyPath, QObject *parent)
    : QIdentityProxyModel(parent),
      connection(QStringLiteral("tovalin-history-table-%1").arg(connections.fetchAndAddRelaxed(1)))
{
    {
        // The handle stays inside this block; other methods fetch the connection by name, and
        // removeDatabase() wants no handle left over.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(historyPath);
        database.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        // The file is looked for first so that a missing history gets its own words instead of
        // SQLite's error. An empty problem is what isOpen() goes by.
        if (!QFileInfo(historyPath).isFile() || !database.open())
            problem = QFileInfo(historyPath).isFile() ? database.lastError().text()
                                                      : QStringLiteral("there is no history yet");
    }
    setSourceModel(&rows);
    refresh();
}

HistoryTableModel::~HistoryTableModel()
{
    // Whoever listens may be half torn down already (the window owning this); a model
    // on its way out announces no reset.
    blockSignals(true);
    // The order matters: the source model is detached, then its query is dropped, and only then is
    // the connection closed and removed, since Qt warns of a connection removed while in use. The
    // false keeps database() from opening it again.
    setSourceModel(nullptr);
    rows.clear();
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

void HistoryTableModel::setFilter(const QString &text)
{
    filter = text.trimmed();
    refresh();
}

void HistoryTableModel::setStudy(const QString &studyId)
{
    study = studyId;
    refresh();
}

void HistoryTableModel::sort(int column, Qt::SortOrder order)
{
    sortColumn = column;
    sortOrder = order;
    refresh();
}

void HistoryTableModel::refresh()
{
    if (!isOpen())
        return;
    QSqlQuery query(QSqlDatabase::database(connection));
    // WHERE 1 holds for each row, so either condition below can be added with AND, alone or after
    // the other.
    QString text = QStringLiteral("SELECT %1 FROM jobs WHERE 1").arg(QLatin1String(selected));
    if (!filter.isEmpty())
        text +=
            QStringLiteral(" AND (name LIKE :f ESCAPE '\\' OR structure_path LIKE :f ESCAPE '\\'"
                           " OR task LIKE :f ESCAPE '\\' OR method LIKE :f ESCAPE '\\'"
                           " OR state LIKE :f ESCAPE '\\' OR outcome LIKE :f ESCAPE '\\'"
                           " OR summary LIKE :f ESCAPE '\\')");
    if (!study.isEmpty())
        text += QStringLiteral(" AND study_id = :s");
    // Equal values, such as many jobs of one method, are put newest first in either sort order.
    text += QStringLiteral(" ORDER BY %1 %2, created DESC")
                .arg(orderOf(sortColumn), sortOrder == Qt::AscendingOrder ? QStringLiteral("ASC")
                                                                          : QStringLiteral("DESC"));
    query.prepare(text);
    if (!filter.isEmpty())
        query.bindValue(QStringLiteral(":f"), likePattern(filter));
    if (!study.isEmpty())
        query.bindValue(QStringLiteral(":s"), study);
    query.exec();
    // Forgets which folders were there, so a refresh notices one deleted or restored since.
    folders.clear();
    rows.setQuery(query);
}

QVariant HistoryTableModel::sourceValue(int row, const char *column) const
{
    // Found by name, so the order of the SELECT need not follow the Column enum. A row out of
    // range gives a null value.
    return rows.record(row).value(QLatin1String(column));
}

JobId HistoryTableModel::jobIdAt(int row) const
{
    return JobId::fromText(sourceValue(row, "id").toString());
}

std::optional<JobRecord> HistoryTableModel::recordAt(int row) const
{
    // The rows hold only the selected columns, so the whole record takes a query of its own. It
    // finds nothing when the job has left the history since the last refresh.
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(QStringLiteral("SELECT * FROM jobs WHERE id = ?"));
    query.addBindValue(jobIdAt(row).toText());
    if (!query.exec() || !query.next())
        return std::nullopt;
    return jobRecordFrom(query);
}

bool HistoryTableModel::folderExists(const QString &folder) const
{
    // Views ask for data() again at each repaint; the cache spares the disk a look per cell each
    // time.
    const auto known = folders.constFind(folder);
    if (known != folders.constEnd())
        return *known;
    const bool exists = QFileInfo(folder).isDir();
    folders.insert(folder, exists);
    return exists;
}

int HistoryTableModel::columnCount(const QModelIndex &parent) const
{
    // Hides the rest of the sixteen columns the query selects, which serve only to make up texts.
    return parent.isValid() ? 0 : Count;
}

QVariant HistoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const int row = index.row();
    const auto value = [&](const char *column) { return sourceValue(row, column); };
    // Times are stored as milliseconds since the epoch in UTC. NULL has to be caught here, as
    // toLongLong() would make it 0 and show 1970.
    const auto time = [&](const char *column) {
        const QVariant msecs = value(column);
        return msecs.isNull() ? QDateTime()
                              : QDateTime::fromMSecsSinceEpoch(msecs.toLongLong(), Qt::UTC);
    };
    switch (index.column()) {
    case Name:
        return value("name");
    case Structure:
        return role == Qt::ToolTipRole
                   ? value("structure_path")
                   : QVariant(paths::fileName(value("structure_path").toString()));
    case Task:
        return value("task");
    case Method:
        return value("method");
    case Outcome: {
        if (role == Qt::ToolTipRole)
            return value("summary");
        // The outcome is described only for a job that has ended with a kind that can be read;
        // otherwise the cell falls back to the state.
        const auto kind = outcomeKindFromName(value("outcome").toString());
        if (!kind || value("state").toString() != QLatin1String("ended")) {
            // Another computer's job: it is that computer's to follow.
            const QString host = value("host").toString();
            if (!host.isEmpty() && host != thisMachine().host)
                return QStringLiteral("%1 on host %2").arg(value("state").toString(), host);
            return value("state");
        }
        JobOutcome outcome;
        outcome.kind = *kind;
        outcome.detail = value("outcome_detail").toString();
        // toInt() would turn NULL into 0, which is an exit status in its own right; -1 stands for
        // none.
        outcome.exitStatus = value("exit_status").isNull() ? -1 : value("exit_status").toInt();
        outcome.signal = value("signal").toInt();
        return describeOutcome(outcome);
    }
    case Energy:
        // Without this check a job lacking an energy would show 0.000000.
        return value("energy").isNull()
                   ? QVariant()
                   : QVariant(QString::number(value("energy").toDouble(), 'f', 6));
    case Started: {
        const QDateTime started = time("started");
        return started.isValid()
                   ? QVariant(started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   : QVariant();
    }
    case Duration: {
        const QDateTime started = time("started");
        const QDateTime ended = time("ended");
        if (!started.isValid() || !ended.isValid())
            return {};
        return durationText(started.secsTo(ended));
    }
    case Folder: {
        const QString folder = value("job_folder").toString();
        if (folderExists(folder))
            return folder;
        return role == Qt::ToolTipRole
                   ? QStringLiteral("The job's folder %1 no longer exists").arg(folder)
                   : QVariant(folder + QStringLiteral(" (deleted)"));
    }
    }
    return {};
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QIdentityProxyModel::headerData(section, orientation, role);
    // In the order of the Column enum, which indexes it: a new column needs its title at the same
    // place.
    static const char *const titles[] = {"Name",    "Structure",        "Task",
                                         "Method",  "State or outcome", "Energy (Eh)",
                                         "Started", "Duration",         "Folder"};
    return section >= 0 && section < Count ? QString::fromLatin1(titles[section]) : QVariant();
}
