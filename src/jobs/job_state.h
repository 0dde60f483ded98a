// Where a job is (its state) and, once it has ended, how it ended (its outcome),
// with the detail each ending has: the exit status, the signal, xtb's own reason.
// Both are stored by name in the job history, so the names never change.
#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

enum class JobState {
    Preparing, // the job folder is being made
    Waiting,   // a job of a study, waiting here for a free slot of the study
    Submitted, // the scheduler took it without an id that could be read: looked for there
    Queued,    // waiting for a scheduler to start it
    Running,
    Stopping, // a stop was asked for and is under way
    Ended,    // see its outcome
    Unknown,  // the scheduler does not answer: the job may be queued, running or over
};

QString jobStateName(JobState state);
std::optional<JobState> jobStateFromName(const QString &name);

struct JobOutcome
{
    enum Kind {
        Completed,          // exit status 0 and nothing in the report says otherwise
        NotConverged,       // completed, but the optimization did not converge
        MdUnstable,         // completed, but xtb broke the dynamics off as unstable
        ConstraintsNotKept, // completed, but xtb did not keep the constraints asked for
        XtbError,           // xtb stopped on an error; detail holds its root cause
        Failed,             // a non-zero exit status without more said
        KilledBySignal,     // ended by a signal nobody here sent
        Crashed,            // the report stops without its ending
        StoppedByUser,
        CouldNotStart, // detail holds why
        TimedOut,      // the scheduler's time limit
        OutOfMemory,   // the scheduler's memory limit
        Cancelled,     // cancelled on the scheduler by someone else
        NodeFailed,    // the scheduler lost the node
        Unknown,       // ended, but nothing tells how; detail: what is known, if anything
    };

    Kind kind = Unknown;
    // The exit status where one is known, else -1.
    int exitStatus = -1;
    // The signal that ended the process, for KilledBySignal; else 0.
    int signal = 0;
    // CouldNotStart: the reason; XtbError: xtb's root-cause line; NotConverged,
    // MdUnstable and ConstraintsNotKept: the whole line said of them; TimedOut and the
    // other scheduler endings: the scheduler's words; Completed: what could not be
    // checked, if anything ("constraints could not be checked: …"); otherwise empty.
    QString detail;

    // How a process that was waited for ended: exit 0 completed, another exit status
    // failed, a signal killed it. A shell reports a child killed by signal n as exit
    // status 128 + n; that counts as the signal too.
    static JobOutcome fromWaitStatus(int waitStatus);
    static JobOutcome stoppedByUser() { return {StoppedByUser, -1, 0, {}}; }
    static JobOutcome couldNotStart(const QString &reason)
    {
        return {CouldNotStart, -1, 0, reason};
    }

    // A success for the chemist: the results can be used.
    bool succeeded() const { return kind == Completed; }

    friend bool operator==(const JobOutcome &a, const JobOutcome &b)
    {
        return a.kind == b.kind && a.exitStatus == b.exitStatus && a.signal == b.signal &&
               a.detail == b.detail;
    }
};

QString outcomeName(JobOutcome::Kind kind);
std::optional<JobOutcome::Kind> outcomeKindFromName(const QString &name);

// One line for the chemist: "completed", "failed with exit status 2", "killed by
// signal 11 (Segmentation fault)", "could not start: No such file or directory".
QString describeOutcome(const JobOutcome &outcome);

Q_DECLARE_METATYPE(JobState)
Q_DECLARE_METATYPE(JobOutcome)
