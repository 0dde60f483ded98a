// A program run with an argument list, never through a local shell, and what came
// of the run: how it ended, its exit status and its two output streams.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

struct Command
{
    QString program;
    QStringList arguments;

    // The command as one line of shell text, each part one shell word: for logs and
    // for the command line a remote shell runs.
    QString shellText() const;

    friend bool operator==(const Command &a, const Command &b)
    {
        return a.program == b.program && a.arguments == b.arguments;
    }
};

struct CommandResult
{
    enum Status {
        Exited,     // ran and exited; see exitCode
        NotStarted, // could not be started (not found, not executable); see error
        TimedOut,   // gave no answer in time and was killed
        Crashed,    // ended by a signal
    };
    Status status = NotStarted;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString error; // for a run that did not exit: what happened, "could not be started: …"

    bool succeeded() const { return status == Exited && exitCode == 0; }
};

// One line saying why a command gave no answer, for a run that did not exit:
// "sbatch could not be started: No such file or directory", "squeue gave no answer
// within 30 s and was stopped". Empty for a command that exited.
QString runFailureLine(const Command &command, const CommandResult &result);

// The first and the last non-empty line of the error stream, without white space at
// their ends; empty when there is none.
QString firstErrorLine(const CommandResult &result);
QString lastErrorLine(const CommandResult &result);

Q_DECLARE_METATYPE(CommandResult)
