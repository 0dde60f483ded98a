/*
 * Gets a structure's spin multiplicity from a separate process and turns each way that can fail
 * into one line of text. spinMultiplicity picks the program and the time limit, and
 * readMultiplicity starts it with its output on a pipe, waits, reaps it and only then reads and
 * checks the number. Both return a Result that holds either the number or the reason.
 */
#include "structure_reader.h"

#include "common/helper_programs.h"
#include "common/pipe.h"
#include "common/spawn.h"
#include "common/system_error.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Collects bytes until end of file. A read interrupted by a signal is tried again; any other error
// ends the loop with what has come so far, which the caller then checks.
QString readAll(int descriptor)
{
    QByteArray output;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<int>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    return QString::fromLatin1(output);
}

} // namespace

QString structureReaderProgram()
{
    QString chosen = qEnvironmentVariable(structureReaderVariable);
    // A variable that is set but empty counts as not set.
    if (!chosen.isEmpty())
        return chosen;
    return helperProgram(runningProgramFolder(), QStringLiteral("tovalin-structure-reader"));
}

Result<int> readMultiplicity(const QString &readerProgram, const QString &path,
                             std::chrono::milliseconds limit)
{
    Pipe output;
    if (output.error != 0)
        return QStringLiteral("no pipe for the structure reader: ") + systemErrorText(output.error);

    const QByteArray program = QFile::encodeName(readerProgram);
    SpawnSettings settings;
    settings.standardInputFile = "/dev/null";
    settings.standardOutput = output.writeEnd.fd;
    Result<ProcessHandle> started =
        spawnProcess(program, {program, QFile::encodeName(path)}, settings);
    if (const QString *error = std::get_if<QString>(&started))
        return QStringLiteral("the structure reader %1 could not be started: %2")
            .arg(readerProgram, *error);
    // The parent's copy of the write end has to go, or readAll would never see end of file and
    // would block.
    output.writeEnd.close();

    const ProcessHandle &reader = std::get<ProcessHandle>(started);
    // The pipe is read only after the reader has ended, so what it prints must fit in the pipe's
    // buffer; one decimal line does.
    if (!waitUntilEnded({&reader}, limit)) {
        reader.sendSignal(SIGKILL);
        // Reaping after the kill keeps the ended reader from staying behind as a zombie.
        reader.reap();
        return QStringLiteral("Open Babel did not finish within %1 s")
            .arg(std::chrono::duration<double>(limit).count());
    }
    const int status = reader.reap();
    // The signal is tested first, because the exit status means something only for a process that
    // exited by itself.
    if (WIFSIGNALED(status))
        return QStringLiteral("the structure reader ended with signal %1 (%2)")
            .arg(WTERMSIG(status))
            .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
    if (WEXITSTATUS(status) != 0)
        return QStringLiteral("the structure reader ended with exit status %1")
            .arg(WEXITSTATUS(status));

    const QString printed = readAll(output.readEnd.fd);
    bool isNumber = false;
    const int multiplicity = printed.trimmed().toInt(&isNumber);
    // The newline proves the line is complete: a "1" left over from a cut-off "12\n" is refused,
    // not taken as 1.
    if (!isNumber || !printed.endsWith('\n'))
        return QStringLiteral("the structure reader printed no multiplicity");
    return multiplicity;
}

Result<int> spinMultiplicity(const QString &path)
{
    Result<int> read = readMultiplicity(structureReaderProgram(), path, structureReadTimeLimit);
    if (const QString *error = errorOf(read))
        return QStringLiteral("Error: could not read structure %1: %2").arg(path, *error);
    return read;
}
