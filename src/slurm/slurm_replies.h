// What Slurm's commands answer, read from their exit status and output: the job id
// sbatch gives, the states squeue lists, the ending sacct records, whether scancel
// was refused. Each reader is a pure function of one command's result; the command
// lines themselves are built here too, so that each reader sits beside its command.
#pragma once

#include "command.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A job as Slurm names it: its id, and the cluster when sbatch named one (a job sent
// to another cluster of a federation with --clusters). Kept as sbatch's own text,
// "<id>" or "<id>;<cluster>".
struct SlurmJobRef
{
    QString id;
    QString cluster;

    static std::optional<SlurmJobRef> fromText(const QString &text);
    QString toText() const;
    // The options that point a command at the job's cluster: none for the default one.
    QStringList clusterOptions() const;

    friend bool operator==(const SlurmJobRef &a, const SlurmJobRef &b)
    {
        return a.id == b.id && a.cluster == b.cluster;
    }
};

// sbatch --parsable: the job, or sbatch's own words on why it did not submit, as one
// line ("sbatch: invalid partition specified: nosuch; Batch job submission failed:
// Invalid partition name specified").
struct SubmitReply
{
    std::optional<SlurmJobRef> job;
    QString error;
};
SubmitReply readSbatchReply(const CommandResult &result);

// squeue -h -t all -j <ids> -o '%i|%T|%r': the state and reason of each job it still
// knows. A job it no longer knows (ended longer than MinJobAge ago) is missing from
// the list; a list of one such job makes squeue fail with "Invalid job id specified",
// which reads as an empty list.
struct QueueEntry
{
    QString state;  // PENDING, RUNNING, COMPLETED, ...
    QString reason; // "None", "Priority", "JobHeldUser", "NonZeroExitCode", ...
};
struct QueueReply
{
    QHash<QString, QueueEntry> jobs; // by job id
    // Set when squeue gave no list (no controller answering): its own line.
    QString error;
};
// The arguments for the jobs, all of one cluster; never call it with no id: squeue
// lists every job then.
QStringList squeueArguments(const QStringList &jobIds, const QStringList &clusterOptions);
QueueReply readSqueueReply(const CommandResult &result);

// sacct -n -P -X -j ID -o State,ExitCode: how an ended job ended, as accounting
// recorded it.
struct AccountingReply
{
    enum Kind {
        Ended,       // state, exitStatus and signal hold the record
        NotYet,      // no record, or not yet one of an ended job: ask again shortly
        Unavailable, // no accounting on this cluster, or sacct failed; see error
    };
    Kind kind = NotYet;
    QString state;  // the first word: "CANCELLED by 0" gives CANCELLED
    QString detail; // the words after it: "by 0"
    int exitStatus = -1;
    int signal = 0;
    QString error;
};
QStringList sacctArguments(const SlurmJobRef &job);
AccountingReply readSacctReply(const CommandResult &result);

// scancel <id>: it exits 0 even for a job that has ended or that it does not know, so
// its answer only says whether the request was refused; the job's state confirms the
// stop. The refusal as one line, or nothing.
QStringList scancelArguments(const SlurmJobRef &job);
std::optional<QString> readScancelReply(const CommandResult &result);
