// Slurm's job states, as squeue and sacct name them, in the job model's terms: where
// a job is while it lives, and how it ended. A job Slurm calls FAILED never reads as
// completed, and a stop counts as the user's only when the user asked for it.
#pragma once

#include "jobs/job_state.h"

#include <QString>

#include <optional>

// COMPLETED, FAILED, CANCELLED, TIMEOUT, OUT_OF_MEMORY, NODE_FAIL, BOOT_FAIL,
// DEADLINE, PREEMPTED, REVOKED, SPECIAL_EXIT: the job is over.
bool isSlurmEndState(const QString &state);

// The job model's state for a Slurm state; nothing for a name this program does not
// know (a newer Slurm's), which leaves the job where it was.
std::optional<JobState> jobStateForSlurm(const QString &state);

// What is known about an ended job: Slurm's state, and the exit status and signal of
// the job's script where accounting or the job's own exit-status file gives them.
struct SlurmEnding
{
    QString state;       // COMPLETED, FAILED, ...; empty when Slurm no longer knows the job
    QString detail;      // more words from Slurm: "by 0" of "CANCELLED by 0", a reason
    int exitStatus = -1; // of the job's script (xtb's), -1 when unknown
    int signal = 0;      // that ended the job's script, 0 when none or unknown
};

// The outcome of an ended job. stopRequested: this program cancelled the job, so a
// CANCELLED job was stopped by the user.
JobOutcome outcomeForSlurmEnding(const SlurmEnding &ending, bool stopRequested);
