#include "command_runner.h"

#include "common/pipe.h"
#include "common/spawn.h"
#include "common/system_error.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <csignal>
#include <sys/wait.h>

// Every command and how it ended, for a look at what the program asks the cluster:
// QT_LOGGING_RULES="tovalin.commands.debug=true".
Q_LOGGING_CATEGORY(commandLog, "tovalin.commands", QtWarningMsg)

namespace {

constexpr std::chrono::milliseconds endLookInterval{10};

// The program as the shell would find it: a name without a slash on the PATH.
QString programPath(const QString &program)
{
    return program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
}

} // namespace

CommandRun::CommandRun(const Command &command, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), command(command), timeout(timeout)
{
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] {
        timedOut = true;
        process.sendSignal(SIGKILL);
    });
    connect(&endLook, &QTimer::timeout, this, [this] {
        if (process.hasEnded())
            end();
    });
    QTimer::singleShot(0, this, &CommandRun::begin);
}

CommandRun::~CommandRun()
{
    if (!process.isValid() || reaped)
        return;
    reported = true; // nobody is told any more
    process.sendSignal(SIGKILL);
    process.reap();
}

void CommandRun::begin()
{
    qCDebug(commandLog) << "start" << command.shellText();
    clock.start();
    const auto notStarted = [this](const QString &why) {
        CommandResult result;
        result.error = QStringLiteral("could not be started: ") + why;
        report(result);
    };
    const QString path = programPath(command.program);
    if (path.isEmpty())
        return notStarted(systemErrorText(ENOENT));
    Pipe pipes[2];
    for (const Pipe &pipe : pipes)
        if (pipe.error != 0)
            return notStarted(QStringLiteral("no pipe: ") + systemErrorText(pipe.error));

    QList<QByteArray> arguments{QFile::encodeName(command.program)};
    for (const QString &argument : command.arguments)
        arguments << argument.toLocal8Bit();
    SpawnSettings settings;
    // Nothing is ever typed into a command: an open input would keep ssh waiting.
    settings.standardInputFile = "/dev/null";
    settings.standardOutput = pipes[0].writeEnd.fd;
    settings.standardError = pipes[1].writeEnd.fd;
    Result<ProcessHandle> started = spawnProcess(QFile::encodeName(path), arguments, settings);
    if (const QString *error = std::get_if<QString>(&started))
        return notStarted(*error);
    process = std::get<ProcessHandle>(started);

    for (int stream = 0; stream < 2; ++stream) {
        streams[stream] = std::move(pipes[stream].readEnd);
        readable[stream] =
            std::make_unique<QSocketNotifier>(streams[stream].fd, QSocketNotifier::Read);
        connect(readable[stream].get(), &QSocketNotifier::activated, this,
                [this, stream] { readStream(stream); });
    }
    if (process.endDescriptor() >= 0) {
        ended = std::make_unique<QSocketNotifier>(process.endDescriptor(), QSocketNotifier::Read);
        connect(ended.get(), &QSocketNotifier::activated, this, &CommandRun::end);
    } else {
        endLook.start(endLookInterval);
    }
    deadline.start(timeout);
}

void CommandRun::readStream(int stream)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(streams[stream].fd, buffer, sizeof buffer);
        if (got > 0) {
            printed[stream].append(buffer, int(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // At the end of the stream the notifier would fire for ever.
        if (got == 0 && readable[stream])
            readable[stream]->setEnabled(false);
        return;
    }
}

// What is still in the pipes is read now; a process the program left behind and that
// holds them is not waited for.
void CommandRun::end()
{
    if (reaped)
        return;
    // Disabled, not deleted: this may run in the notifier's own signal.
    if (ended)
        ended->setEnabled(false);
    endLook.stop();
    const int status = process.reap();
    reaped = true;
    for (int stream = 0; stream < 2; ++stream) {
        readStream(stream);
        readable[stream]->setEnabled(false);
    }
    CommandResult result;
    result.standardOutput = printed[0];
    result.standardError = printed[1];
    if (timedOut) {
        result.status = CommandResult::TimedOut;
        result.error = QStringLiteral("gave no answer within %1 s and was stopped")
                           .arg(std::chrono::duration<double>(timeout).count());
    } else if (WIFSIGNALED(status)) {
        result.status = CommandResult::Crashed;
        result.error = QStringLiteral("ended by a signal");
    } else {
        result.status = CommandResult::Exited;
        result.exitCode = WEXITSTATUS(status);
    }
    report(result);
}

void CommandRun::report(const CommandResult &result)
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
