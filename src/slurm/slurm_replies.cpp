/*
 * Builds the arguments for squeue, sacct and scancel and turns finished commands into small reply
 * values. The readers check in one order: whether the program exited at all, then its exit status,
 * and only then any output they need. The job reference read from sbatch's answer carries the id
 * and cluster that later commands are built from. Nothing here runs a command or remembers an
 * earlier reply, so retrying is left to the caller.
 */
#include "slurm_replies.h"

#include "slurm_states.h"

#include <QRegularExpression>

namespace {

QString text(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes);
}

// Lines come back trimmed, so a blank line or a trailing newline never counts as an entry and an
// empty result means no output.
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
    // Two lines "sbatch: error: A" and "sbatch: error: B" become "sbatch: A; B".
    if (!errors.isEmpty())
        return program + QStringLiteral(": ") + errors.join(QStringLiteral("; "));
    const QString last = lastErrorLine(result);
    if (!last.isEmpty())
        return last.contains(program) ? last : program + QStringLiteral(": ") + last;
    return program + QStringLiteral(" failed with exit status %1").arg(result.exitCode);
}

QString firstWord(const QString &text)
{
    // Skipping empty sections makes leading or doubled blanks harmless; empty text gives an empty
    // word.
    return text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

} // namespace

std::optional<SlurmJobRef> SlurmJobRef::fromText(const QString &text)
{
    // "123" gives an id with an empty cluster and "123;east" gives both, while "123;" or any
    // further text gives no job at all.
    static const QRegularExpression shape(QStringLiteral("^([0-9]+)(?:;([^;\\s]+))?$"));
    const auto match = shape.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return SlurmJobRef{match.captured(1), match.captured(2)};
}

QString SlurmJobRef::toText() const
{
    return cluster.isEmpty() ? id : id + QLatin1Char(';') + cluster;
}

QStringList SlurmJobRef::clusterOptions() const
{
    if (cluster.isEmpty())
        return {};
    return {QStringLiteral("--clusters=") + cluster};
}

SubmitReply readSbatchReply(const CommandResult &result)
{
    const QString program = QStringLiteral("sbatch");
    if (result.status != CommandResult::Exited)
        return {std::nullopt, program + QLatin1Char(' ') + result.error};
    if (result.exitCode != 0)
        return {std::nullopt, clientErrorLine(program, result)};
    const QStringList lines = nonEmptyLines(result.standardOutput);
    // With no output this is an empty string, which fails the parse and so ends in the error
    // below.
    const QString first = lines.value(0);
    if (const auto job = SlurmJobRef::fromText(first))
        return {job, {}};
    return {std::nullopt, QStringLiteral("sbatch gave no job id but \"%1\"").arg(first)};
}

QStringList squeueArguments(const QStringList &jobIds, const QStringList &clusterOptions)
{
    // Q_ASSERT is compiled out of release builds, so the caller has to make sure the list is not
    // empty.
    Q_ASSERT(!jobIds.isEmpty());
    // "-t all" keeps ended jobs in the list, which squeue leaves out by default. The output format
    // and the split in readSqueueReply belong together: change both or neither.
    return clusterOptions + QStringList{QStringLiteral("-h"),          QStringLiteral("-t"),
                                        QStringLiteral("all"),         QStringLiteral("-j"),
                                        jobIds.join(QLatin1Char(',')), QStringLiteral("-o"),
                                        QStringLiteral("%i|%T|%r")};
}

QueueReply readSqueueReply(const CommandResult &result)
{
    QueueReply reply;
    if (result.status != CommandResult::Exited) {
        reply.error = QStringLiteral("squeue ") + result.error;
        return reply;
    }
    if (result.exitCode != 0) {
        if (result.standardError.contains("Invalid job id specified"))
            return reply; // none of the jobs is known any more
        // An error text is what tells a failed query from an empty list; without it the caller
        // would take every job for unknown. Hence the fallback when squeue printed nothing.
        reply.error = lastErrorLine(result);
        if (reply.error.isEmpty())
            reply.error = QStringLiteral("squeue failed with exit status %1").arg(result.exitCode);
        return reply;
    }
    for (const QString &line : nonEmptyLines(result.standardOutput)) {
        const QStringList fields = line.split(QLatin1Char('|'));
        // Lines that are not exactly three fields with an id are passed over without setting an
        // error.
        if (fields.size() != 3 || fields[0].isEmpty())
            continue;
        reply.jobs.insert(fields[0], {firstWord(fields[1]), fields[2]});
    }
    return reply;
}

QStringList sacctArguments(const SlurmJobRef &job)
{
    // "-X" limits the answer to the job itself without its steps, and "-P" separates fields by a
    // bar, so the reader needs only the first line and one split.
    return job.clusterOptions() + QStringList{QStringLiteral("-n"),
                                              QStringLiteral("-P"),
                                              QStringLiteral("-X"),
                                              QStringLiteral("-j"),
                                              job.id,
                                              QStringLiteral("-o"),
                                              QStringLiteral("State,ExitCode")};
}

AccountingReply readSacctReply(const CommandResult &result)
{
    // Starts as NotYet, so each return that leaves the kind alone asks the caller to try again.
    AccountingReply reply;
    if (result.status != CommandResult::Exited) {
        reply.kind = AccountingReply::Unavailable;
        reply.error = QStringLiteral("sacct ") + result.error;
        return reply;
    }
    if (result.exitCode != 0) {
        reply.kind = AccountingReply::Unavailable;
        reply.error = lastErrorLine(result);
        if (reply.error.isEmpty())
            reply.error = QStringLiteral("sacct failed with exit status %1").arg(result.exitCode);
        return reply;
    }
    const QStringList lines = nonEmptyLines(result.standardOutput);
    if (lines.isEmpty())
        return reply; // not recorded yet
    const QStringList fields = lines.first().split(QLatin1Char('|'));
    static const QRegularExpression exitCode(QStringLiteral("^([0-9]+):([0-9]+)$"));
    // value() gives empty text for a missing field, so a short line reaches the size check below
    // instead of reading past the end.
    const auto code = exitCode.match(fields.value(1).trimmed());
    const QString state = firstWord(fields.value(0));
    // For a short while after the end accounting still shows the job pending or
    // running, or lacks its exit code.
    if (fields.size() != 2 || !isSlurmEndState(state) || !code.hasMatch())
        return reply;
    reply.kind = AccountingReply::Ended;
    reply.state = state;
    // Trimming first puts the state at position 0, so cutting off its length leaves just the words
    // after it.
    reply.detail = fields[0].trimmed().mid(state.size()).trimmed();
    // The field reads "status:signal": "1:0" is exit status 1 without a signal, "0:9" is an end by
    // signal 9.
    reply.exitStatus = code.captured(1).toInt();
    reply.signal = code.captured(2).toInt();
    return reply;
}

QStringList scancelArguments(const SlurmJobRef &job)
{
    return job.clusterOptions() + QStringList{job.id};
}

std::optional<QString> readScancelReply(const CommandResult &result)
{
    if (result.status != CommandResult::Exited)
        return QStringLiteral("scancel ") + result.error;
    if (result.exitCode != 0)
        return clientErrorLine(QStringLiteral("scancel"), result);
    return std::nullopt;
}
