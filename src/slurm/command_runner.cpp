#include "command_runner.h"

#include <QLoggingCategory>

// Every command and how it ended, for a look at what the program asks the cluster:
// QT_LOGGING_RULES="tovalin.commands.debug=true".
Q_LOGGING_CATEGORY(commandLog, "tovalin.commands", QtWarningMsg)

CommandRun::CommandRun(const Command &command, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), command(command), timeout(timeout)
{
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] {
        timedOut = true;
        process.kill();
    });
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // the other errors come with finished() or lead to it
        CommandResult result;
        result.error = QStringLiteral("could not be started: ") + process.errorString();
        report(result);
    });
    connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus exitStatus) {
                CommandResult result;
                result.standardOutput = process.readAllStandardOutput();
                result.standardError = process.readAllStandardError();
                if (timedOut) {
                    result.status = CommandResult::TimedOut;
                    result.error = QStringLiteral("gave no answer within %1 s and was stopped")
                                       .arg(std::chrono::duration<double>(this->timeout).count());
                } else if (exitStatus == QProcess::CrashExit) {
                    result.status = CommandResult::Crashed;
                    result.error = QStringLiteral("ended by a signal");
                } else {
                    result.status = CommandResult::Exited;
                    result.exitCode = exitCode;
                }
                report(result);
            });
    QTimer::singleShot(0, this, &CommandRun::begin);
}

CommandRun::~CommandRun()
{
    if (process.state() == QProcess::NotRunning)
        return;
    reported = true; // nobody is told any more
    process.kill();
    process.waitForFinished(1000);
}

void CommandRun::begin()
{
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // Nothing is ever typed into a command: an open input would keep ssh waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    qCDebug(commandLog) << "start" << command.shellText();
    clock.start();
    process.start();
    deadline.start(timeout);
}

void CommandRun::report(CommandResult result)
{
    if (reported)
        return;
    reported = true;
    deadline.stop();
    qCDebug(commandLog) << "after" << clock.elapsed() << "ms, status" << result.status << "exit"
                        << result.exitCode << command.shellText();
    emit finished(result);
    deleteLater();
}
