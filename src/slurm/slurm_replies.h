// What Slurm's commands answer, read from their exit status and output: the job id
// sbatch gives, the states squeue lists, the ending sacct records, whether scancel
// was refused. Each reader is a pure function of one command's result; the command
// lines themselves are built here too, so that each reader sits beside its command.
#pragma once

#include "command.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// A job as Slurm names it: its id, the task when it is one task of a job array, and
// the cluster when sbatch named one (a job sent to another cluster of a federation
// with --clusters). Kept as sbatch's own text, "<id>" or "<id>;<cluster>", with
// "_<task>" after the id for a task. A job sbatch took without an id that could be
// read has an empty id, kept as "?" ("?_3" for a task), until it is found.
struct SlurmJobRef
{
    QString id;
    QString cluster;
    int task = -1; // -1: a job of its own, or a whole job array

    // sbatch's text: a job with its id, never a task.
    static std::optional<SlurmJobRef> fromText(const QString &text);
    // What toText() gave: a job or one task of an array.
    static std::optional<SlurmJobRef> fromRecord(const QString &text);
    QString toText() const;
    // The job or task as squeue lists it and sacct and scancel take it: "12", "12_3".
    QString jobId() const;
    // The options that point a command at the job's cluster: none for the default one.
    QStringList clusterOptions() const;

    friend bool operator==(const SlurmJobRef &a, const SlurmJobRef &b)
    {
        return a.id == b.id && a.cluster == b.cluster && a.task == b.task;
    }
};

// sbatch --parsable: the job, or sbatch's own words on why it did not submit, as one
// line ("sbatch: invalid partition specified: nosuch; Batch job submission failed:
// Invalid partition name specified"). The id is the last line of the output that has
// its shape: over SSH, what a login shell prints first (a banner, a bare number even)
// comes before it. sbatch exiting 0 has taken the job, also when no line is an id:
// then error says what it printed instead.
struct SubmitReply
{
    std::optional<SlurmJobRef> job;
    bool accepted = false; // Slurm has the job, its id read or not
    QString error;
};
SubmitReply readSbatchReply(const CommandResult &result);

// scontrol show config: the name of the cluster the commands reach, which its job ids
// are unique within; empty when the answer does not say.
QStringList clusterNameArguments();
QString readClusterName(const CommandResult &result);

// squeue -h -r -t all -j <ids> -o '%i|%T|%r': the state and reason of each job it still
// knows, and of each task of a job array ("12_3"); -r lists every task on a row of its
// own, where squeue otherwise sums up pending tasks in one row ("12_[4-9%2]") and cuts
// a long sum short. Such a row, should it come all the same, counts for each task it
// names. A job it no longer knows (ended longer than MinJobAge ago) is missing from
// the list; a list of one such job makes squeue fail with "Invalid job id specified",
// which reads as an empty list.
struct QueueEntry
{
    QString state;  // PENDING, RUNNING, COMPLETED, ...
    QString reason; // "None", "Priority", "JobHeldUser", "NonZeroExitCode", ...
};
struct QueueReply
{
    QHash<QString, QueueEntry> jobs; // by SlurmJobRef::jobId()
    // Set when squeue gave no list (no controller answering): its own line.
    QString error;
};
// The arguments for the jobs, all of one cluster; never call it with no id: squeue
// lists every job then.
QStringList squeueArguments(const QStringList &jobIds, const QStringList &clusterOptions);
QueueReply readSqueueReply(const CommandResult &result);

// squeue --me -h -r -t all --name=<name> -o '%i|%T|%j|%Z': the user's jobs of that name
// with their working folders, in any state, to find a job sbatch took without an id
// that could be read. A name holding a comma goes without --name, which would read it
// as two names.
QStringList squeueSearchArguments(const QString &jobName);
// The id of the one job listed with exactly that name and working folder (a job
// array's id once for all its tasks); none while there is no such job, or more than
// one. error: squeue's own line when it gave no list.
struct SearchReply
{
    std::optional<QString> id;
    QString error;
};
SearchReply readSqueueSearch(const CommandResult &result, const QString &jobName,
                             const QString &folder);

// sacct -n -P -X -j ID -o State,ExitCode: how an ended job or array task ended, as
// accounting recorded it, from the first line of that shape.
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

// One sacct for several ended jobs of one cluster, each row with its job id first:
// each job array once by its id, because accounting keeps the tasks that never
// started only in a row of the array's ("12_[4-9%2]"), which no task's own id finds.
// One job of its own goes as sacctArguments(job) above.
QStringList sacctArguments(const QVector<SlurmJobRef> &jobs);
// The answer to that for each of the jobs, by SlurmJobRef::jobId(): each row read as
// readSacctReply() reads its one, a task's own row before a row of its array's; NotYet
// for a job without a row, and sacct's failure for every job when it failed.
QHash<QString, AccountingReply> readSacctReplies(const QVector<SlurmJobRef> &jobs,
                                                 const CommandResult &result);

// scancel <id>...: it exits 0 even for a job that has ended or that it does not know,
// so its answer only says whether the request was refused; the job's state confirms
// the stop. A whole array goes with its id alone, its tasks with theirs. The jobs are
// all of one cluster. The refusal as one line, or nothing.
QStringList scancelArguments(const QVector<SlurmJobRef> &jobs);
std::optional<QString> readScancelReply(const CommandResult &result);
