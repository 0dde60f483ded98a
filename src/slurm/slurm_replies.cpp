/*
 * Builds the argument lists for squeue, sacct, scancel and scontrol, and turns the results of
 * these commands and of sbatch into values. A reader looks first at whether the command exited,
 * then at its exit status, and only then at its output, where it passes over lines of another
 * shape because a login shell may print its own. The text of SlurmJobRef::jobId() links the two
 * halves: it goes into the arguments and is the key under which answers are returned, with
 * listedJobIds() turning each row into such keys. Argument lists and readers agree on the number
 * and order of columns, so a format and its reader must change together.
 */
#include "slurm_replies.h"

#include "slurm_states.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QString text(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

// Trimming also takes the "\r" of a "\r\n" ending. readSqueueSearch() splits its output itself,
// because blanks at the end of a folder count there.
QStringList nonEmptyLines(const QByteArray &bytes)
{
    QStringList lines;
    for (const QString &line : text(bytes).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

// The error lines of a Slurm client without its "sbatch: error: " prefix, each once,
// joined into one line; the last line of the error stream when none says "error".
QString clientErrorLine(const QString &program, const CommandResult &result)
{
    const QString prefix = program + QStringLiteral(": error: ");
    QStringList errors;
    for (const QString &line : nonEmptyLines(result.standardError))
        if (line.startsWith(prefix) && !errors.contains(line.mid(prefix.size())))
            errors << line.mid(prefix.size());
    if (!errors.isEmpty())
        return program + QStringLiteral(": ") + errors.join(QStringLiteral("; "));
    const QString last = lastErrorLine(result);
    // A line that already names the program stays as it is: "bash: sbatch: command not found" gets
    // no second "sbatch: " in front.
    if (!last.isEmpty())
        return last.contains(program) ? last : program + QStringLiteral(": ") + last;
    return program + QStringLiteral(" failed with exit status %1").arg(result.exitCode);
}

// What a record holds in place of an id not known.
const QString unknownId = QStringLiteral("?");

// Skipping empty sections keeps leading blanks from giving an empty word; an empty text still
// gives an empty one.
QString firstWord(const QString &text)
{
    return text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

// Slurm's largest task index (MaxArraySize is at most 4000001): a sum naming more is
// no answer of squeue's.
constexpr int largestTask = 4000000;

// The number a text of digits alone gives; nothing for any other text.
std::optional<int> taskNumber(QStringView text)
{
    // Seven digits are enough for largestTask and keep the sum below at 9999999 or less, so the
    // int cannot overflow.
    if (text.isEmpty() || text.size() > 7)
        return std::nullopt;
    int number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        number = number * 10 + (c.unicode() - '0');
    }
    return number <= largestTask ? std::optional(number) : std::nullopt;
}

// Any length will do, as job ids stay text and are never turned into a number.
bool isJobNumber(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// The tasks of a sum of pending tasks, "1,3,5-7%2" (the limit after % says how many
// run at once); nothing for a text of another shape, a sum cut short ("1,3,...") too.
std::optional<QVector<int>> tasksOfSum(QStringView sum)
{
    // The limit must be a number but is then dropped: "1,3,5-7%2" gives 1, 3, 5, 6, 7.
    const int limit = sum.indexOf(QLatin1Char('%'));
    if (limit >= 0) {
        if (!taskNumber(sum.mid(limit + 1)))
            return std::nullopt;
        sum = sum.left(limit);
    }
    QVector<int> tasks;
    for (const QStringView part : sum.split(QLatin1Char(','))) {
        const int dash = part.indexOf(QLatin1Char('-'));
        const auto first = taskNumber(dash < 0 ? part : part.left(dash));
        const auto last = dash < 0 ? first : taskNumber(part.mid(dash + 1));
        // Refuses a range that runs backwards, such as "7-5", and bounds the whole list, not just
        // one range. "0-4000000" alone passes with 0 + 4000000 - 0; a second such part is refused
        // before the loop adds its tasks. Without the bound, a short text repeating wide ranges
        // could fill the memory.
        if (!first || !last || *last < *first || tasks.size() + *last - *first > largestTask)
            return std::nullopt;
        for (int task = *first; task <= *last; ++task)
            tasks << task;
    }
    return tasks;
}

// The jobs one row of squeue or sacct is about, by SlurmJobRef::jobId(): its own id ("12",
// "12_3"), or each task of a sum ("12_[1,3,5-7%2]"); none for a row of another shape.
QStringList listedJobIds(const QString &field)
{
    const int underscore = field.indexOf(QLatin1Char('_'));
    const QStringView job = QStringView(field).left(underscore < 0 ? field.size() : underscore);
    // Drops headings, banner lines and ids of job steps such as "12.batch", whose part before any
    // underscore is not digits alone.
    if (!isJobNumber(job))
        return {};
    if (underscore < 0)
        return {field};
    const QStringView task = QStringView(field).mid(underscore + 1);
    if (taskNumber(task))
        return {field};
    // "12_[1,3]" goes on as "1,3" and gives "12_1" and "12_3". Empty brackets give no job, since
    // tasksOfSum() refuses an empty part.
    if (!task.startsWith(QLatin1Char('[')) || !task.endsWith(QLatin1Char(']')))
        return {};
    const auto tasks = tasksOfSum(task.mid(1, task.size() - 2));
    if (!tasks)
        return {};
    QStringList ids;
    ids.reserve(tasks->size());
    const QString prefix = job.toString() + QLatin1Char('_');
    for (const int each : *tasks)
        ids << prefix + QString::number(each);
    return ids;
}

// Why squeue gave no list, as one line: no answer, or its own words; nothing when it
// gave one.
std::optional<QString> squeueFailure(const CommandResult &result)
{
    // The exit code is looked at only for a command that exited; otherwise result.error tells what
    // happened.
    if (result.status != CommandResult::Exited)
        return QStringLiteral("squeue ") + result.error;
    if (result.exitCode == 0)
        return std::nullopt;
    const QString last = lastErrorLine(result);
    return last.isEmpty() ? QStringLiteral("squeue failed with exit status %1").arg(result.exitCode)
                          : last;
}

// sacct's answer when it gave no list: no accounting on the cluster, or no answer.
std::optional<AccountingReply> sacctFailure(const CommandResult &result)
{
    // Both kinds of failure become Unavailable with a text in error; nothing returned means that
    // the output can be read.
    AccountingReply reply;
    reply.kind = AccountingReply::Unavailable;
    if (result.status != CommandResult::Exited) {
        reply.error = QStringLiteral("sacct ") + result.error;
        return reply;
    }
    if (result.exitCode == 0)
        return std::nullopt;
    reply.error = lastErrorLine(result);
    if (reply.error.isEmpty())
        reply.error = QStringLiteral("sacct failed with exit status %1").arg(result.exitCode);
    return reply;
}

// One row of sacct's list: the state and the exit code "<status>:<signal>".
AccountingReply accountingRecord(const QString &stateField, const QString &exitCodeField)
{
    // Starts as NotYet, which is what the early return below hands back.
    AccountingReply reply;
    static const QRegularExpression exitCode(QStringLiteral("^([0-9]+):([0-9]+)$"));
    const auto code = exitCode.match(exitCodeField.trimmed());
    const QString state = firstWord(stateField);
    // For a short while after the end accounting still shows the job pending or
    // running, or lacks its exit code.
    if (!isSlurmEndState(state) || !code.hasMatch())
        return reply;
    reply.kind = AccountingReply::Ended;
    reply.state = state;
    // The state is the start of the trimmed field, so cutting its length leaves the rest:
    // "CANCELLED by 1000" with "0:15" gives CANCELLED, "by 1000", exit status 0 and signal 15.
    reply.detail = stateField.trimmed().mid(state.size()).trimmed();
    reply.exitStatus = code.captured(1).toInt();
    reply.signal = code.captured(2).toInt();
    return reply;
}

} // namespace

// Narrows fromRecord(): "12_3" and "?" are valid records but no answer of sbatch's, so they give
// nothing here.
std::optional<SlurmJobRef> SlurmJobRef::fromText(const QString &text)
{
    const auto ref = fromRecord(text);
    return ref && ref->task < 0 && !ref->id.isEmpty() ? ref : std::nullopt;
}

std::optional<SlurmJobRef> SlurmJobRef::fromRecord(const QString &text)
{
    // "12_3;hpc" gives id 12, task 3 and cluster hpc. The cluster takes neither blanks nor a
    // second ";", so a sentence that begins with a number does not match.
    static const QRegularExpression shape(
        QStringLiteral("^([0-9]+|\\?)(?:_([0-9]{1,7}))?(?:;([^;\\s]+))?$"));
    const auto match = shape.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // A task index that is there but too large, as in "12_5000000", refuses the whole text.
    // Falling through to -1 would turn one task into the whole array, and a later scancel would
    // stop all of it.
    const bool isTask = match.capturedLength(2) > 0;
    const auto task = taskNumber(match.capturedView(2));
    if (isTask && !task)
        return std::nullopt;
    // Inside the program an unknown id is empty; "?" exists only in the stored text.
    const QString id = match.captured(1) == unknownId ? QString() : match.captured(1);
    return SlurmJobRef{id, match.captured(3), task.value_or(-1)};
}

QString SlurmJobRef::jobId() const
{
    return task < 0 ? id : id + QLatin1Char('_') + QString::number(task);
}

QString SlurmJobRef::toText() const
{
    // jobId() would give "_3" for a task without an id, so a copy with "?" as its id is asked
    // instead. fromRecord() reads the result back to the same value.
    const QString job = id.isEmpty() ? SlurmJobRef{unknownId, {}, task}.jobId() : jobId();
    return cluster.isEmpty() ? job : job + QLatin1Char(';') + cluster;
}

QStringList SlurmJobRef::clusterOptions() const
{
    if (cluster.isEmpty())
        return {};
    return {QStringLiteral("--clusters=") + cluster};
}

// accepted follows the exit status alone: it is true for each exit with 0 and false otherwise. A
// caller must not take a missing job for a refusal.
SubmitReply readSbatchReply(const CommandResult &result)
{
    const QString program = QStringLiteral("sbatch");
    if (result.status != CommandResult::Exited)
        return {std::nullopt, false, program + QLatin1Char(' ') + result.error};
    if (result.exitCode != 0)
        return {std::nullopt, false, clientErrorLine(program, result)};
    const QStringList lines = nonEmptyLines(result.standardOutput);
    // Reads from the end and stops at the first id: from the lines "7", "4711;hpc" and "bye" it
    // takes job 4711 on hpc.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (const auto job = SlurmJobRef::fromText(*line))
            return {job, true, {}};
    if (lines.isEmpty())
        return {std::nullopt, true, QStringLiteral("sbatch printed no job id")};
    return {std::nullopt, true,
            QStringLiteral("sbatch gave no job id but \"%1\"").arg(lines.last())};
}

QStringList squeueArguments(const QStringList &jobIds, const QStringList &clusterOptions)
{
    // Q_ASSERT does nothing in a release build, so the caller has to make sure that the list is
    // not empty.
    Q_ASSERT(!jobIds.isEmpty());
    return clusterOptions + QStringList{QStringLiteral("-h"), QStringLiteral("-r"),
                                        QStringLiteral("-t"), QStringLiteral("all"),
                                        QStringLiteral("-j"), jobIds.join(QLatin1Char(',')),
                                        QStringLiteral("-o"), QStringLiteral("%i|%T|%r")};
}

QueueReply readSqueueReply(const CommandResult &result)
{
    QueueReply reply;
    // Has to come before squeueFailure(), which would report this exit status as an error. Here
    // both jobs and error stay empty, which tells "no such job any more" from "squeue gave no
    // answer".
    if (result.status == CommandResult::Exited && result.exitCode != 0 &&
        result.standardError.contains("Invalid job id specified"))
        return reply; // none of the jobs is known any more
    if (const auto failure = squeueFailure(result)) {
        reply.error = *failure;
        return reply;
    }
    for (const QString &line : nonEmptyLines(result.standardOutput)) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() != 3)
            continue;
        const QueueEntry entry{firstWord(fields[1]), fields[2]};
        // "12_[4-5]|PENDING|Priority" enters the same state and reason under "12_4" and "12_5".
        // When an id comes twice, the later row replaces the earlier one.
        for (const QString &id : listedJobIds(fields[0]))
            reply.jobs.insert(id, entry);
    }
    return reply;
}

QStringList squeueSearchArguments(const QString &jobName)
{
    QStringList arguments{QStringLiteral("--me"), QStringLiteral("-h"), QStringLiteral("-r"),
                          QStringLiteral("-t"), QStringLiteral("all")};
    if (!jobName.contains(QLatin1Char(',')))
        arguments << QStringLiteral("--name=") + jobName;
    // Name and folder come last because they may hold the separator; id and state before them
    // cannot, so the reader can count separators from the left.
    return arguments << QStringLiteral("-o") << QStringLiteral("%i|%T|%j|%Z");
}

SearchReply readSqueueSearch(const CommandResult &result, const QString &jobName,
                             const QString &folder)
{
    if (const auto failure = squeueFailure(result))
        return {std::nullopt, *failure};
    // Name and folder may hold "|" themselves: the row ends in exactly these two.
    const QString wanted = QLatin1Char('|') + jobName + QLatin1Char('|') + folder;
    QStringList ids;
    // Only the line ending is taken off, as the comparison with the folder is exact to the last
    // character.
    for (QString line : text(result.standardOutput).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Finds the second "|". In "12_3|RUNNING|opt|/data" it is at 12, and the rest,
        // "|opt|/data", is compared in one piece. A line with fewer than two separators gives -1
        // and is passed over.
        const int stateEnd = line.indexOf(QLatin1Char('|'), line.indexOf(QLatin1Char('|')) + 1);
        if (stateEnd < 0 || QStringView(line).mid(stateEnd) != wanted)
            continue;
        const QStringList listed = listedJobIds(line.section(QLatin1Char('|'), 0, 0));
        if (listed.isEmpty())
            continue;
        // Cuts the task off, so that "12_3" and "12_4" count as the one job 12 and do not make the
        // answer ambiguous.
        const QString id = listed.first().section(QLatin1Char('_'), 0, 0);
        if (!ids.contains(id))
            ids << id;
    }
    // With two different ids nothing is returned, because a guess could tie the record to another
    // job. error stays empty then, as it does when no job was found.
    return {ids.size() == 1 ? std::optional(ids.first()) : std::nullopt, {}};
}

QStringList sacctArguments(const SlurmJobRef &job)
{
    return job.clusterOptions() + QStringList{QStringLiteral("-n"),
                                              QStringLiteral("-P"),
                                              QStringLiteral("-X"),
                                              QStringLiteral("-j"),
                                              job.jobId(),
                                              QStringLiteral("-o"),
                                              QStringLiteral("State,ExitCode")};
}

AccountingReply readSacctReply(const CommandResult &result)
{
    if (const auto failure = sacctFailure(result))
        return *failure;
    // What a login shell prints before it is no record.
    for (const QString &line : nonEmptyLines(result.standardOutput)) {
        // The first line with two fields decides, even if its record is still NotYet; later lines
        // are not read.
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() == 2)
            return accountingRecord(fields[0], fields[1]);
    }
    return {}; // not recorded yet
}

QStringList sacctArguments(const QVector<SlurmJobRef> &jobs)
{
    Q_ASSERT(!jobs.isEmpty());
    // readSacctReplies() makes the same test to know whether rows have two columns or three.
    // Change both together, or no row will have the expected number of fields.
    if (jobs.size() == 1 && jobs.first().task < 0)
        return sacctArguments(jobs.first());
    QStringList ids;
    // Tasks 12_3 and 12_4 and job 15 are asked for as "12,15". The cluster comes from the first
    // job alone, so the list must not mix clusters.
    for (const SlurmJobRef &job : jobs)
        if (!ids.contains(job.id))
            ids << job.id;
    return jobs.first().clusterOptions() + QStringList{QStringLiteral("-n"),
                                                       QStringLiteral("-P"),
                                                       QStringLiteral("-X"),
                                                       QStringLiteral("-j"),
                                                       ids.join(QLatin1Char(',')),
                                                       QStringLiteral("-o"),
                                                       QStringLiteral("JobID,State,ExitCode")};
}

QHash<QString, AccountingReply> readSacctReplies(const QVector<SlurmJobRef> &jobs,
                                                 const CommandResult &result)
{
    QHash<QString, AccountingReply> replies;
    if (jobs.size() == 1 && jobs.first().task < 0) {
        replies.insert(jobs.first().jobId(), readSacctReply(result));
        return replies;
    }
    const auto failure = sacctFailure(result);
    QHash<QString, AccountingReply> rows;
    if (!failure) {
        for (const QString &line : nonEmptyLines(result.standardOutput)) {
            const QStringList fields = line.split(QLatin1Char('|'));
            if (fields.size() != 3)
                continue;
            const AccountingReply record = accountingRecord(fields[1], fields[2]);
            // The row of one task replaces what is there, while a sum fills only gaps, so the
            // order of rows does not matter: "12_4|COMPLETED|0:0" wins over "12_[4-6]|CANCELLED by
            // 0|0:0" before or after it, and 12_5 and 12_6 take the sum's record.
            const QStringList named = listedJobIds(fields[0]);
            // A row of its own says more than one for the array's tasks not yet apart.
            if (named.size() == 1)
                rows.insert(named.first(), record);
            else
                for (const QString &id : named)
                    if (!rows.contains(id))
                        rows.insert(id, record);
        }
    }
    // Goes by the jobs asked for, not by the rows: each job gets an entry, and other tasks of the
    // same array are left out. value() gives a default reply, NotYet, for a job without a row.
    for (const SlurmJobRef &job : jobs)
        replies.insert(job.jobId(), failure ? *failure : rows.value(job.jobId()));
    return replies;
}

QStringList scancelArguments(const QVector<SlurmJobRef> &jobs)
{
    Q_ASSERT(!jobs.isEmpty());
    // The cluster options of the first job serve for all of them, and first() needs a list that is
    // not empty.
    QStringList arguments = jobs.first().clusterOptions();
    for (const SlurmJobRef &job : jobs)
        arguments << job.jobId();
    return arguments;
}

// Nothing returned means that the request was not refused, not that the jobs have stopped.
std::optional<QString> readScancelReply(const CommandResult &result)
{
    if (result.status != CommandResult::Exited)
        return QStringLiteral("scancel ") + result.error;
    if (result.exitCode != 0)
        return clientErrorLine(QStringLiteral("scancel"), result);
    return std::nullopt;
}

QStringList clusterNameArguments()
{
    return {QStringLiteral("show"), QStringLiteral("config")};
}

QString readClusterName(const CommandResult &result)
{
    if (result.status != CommandResult::Exited || result.exitCode != 0)
        return {};
    // "ClusterName             = hpc"
    for (const QByteArray &line : result.standardOutput.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith("ClusterName"))
            continue;
        const int equals = trimmed.indexOf('=');
        // startsWith() above also lets longer keys through; comparing all the text before "="
        // leaves just the one key.
        if (equals < 0 || trimmed.left(equals).trimmed() != "ClusterName")
            continue;
        return QString::fromUtf8(trimmed.mid(equals + 1).trimmed());
    }
    return {};
}
