#include "structure_reader.h"

#include "common/descriptor.h"
#include "common/helper_programs.h"
#include "common/line_printer.h"
#include "common/system_error.h"
#include "jobs/pidfd.h"
#include "jobs/shell_watch.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Both ends close on exec. The read end does not block: what the reader printed is
// read after it has ended, and a process it left behind may still hold the write end.
struct Pipe
{
    Descriptor readEnd;
    Descriptor writeEnd;
    int error = 0;
    Pipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            error = errno;
            return;
        }
        readEnd.fd = ends[0];
        writeEnd.fd = ends[1];
        if (::fcntl(readEnd.fd, F_SETFL, O_NONBLOCK) != 0)
            error = errno;
    }
};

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
    const QString chosen = qEnvironmentVariable(structureReaderVariable);
    if (!chosen.isEmpty())
        return chosen;
    return helperProgram(runningProgramFolder(), QStringLiteral("tovalin-structure-reader"));
}

std::variant<int, QString> readMultiplicity(const QString &readerProgram, const QString &path,
                                            std::chrono::milliseconds limit)
{
    Pipe output;
    if (output.error != 0)
        return QStringLiteral("no pipe for the structure reader: ") + systemErrorText(output.error);

    const QByteArray program = QFile::encodeName(readerProgram);
    const QByteArray file = QFile::encodeName(path);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.writeEnd.fd, 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(file.constData()),
                    nullptr};
    pid_t pid = 0;
    const int spawnError = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0)
        return QStringLiteral("the structure reader %1 could not be started: %2")
            .arg(readerProgram, systemErrorText(spawnError));
    output.writeEnd.close();

    // The reader is our child: until it is reaped its id cannot name another process.
    const PidFd reader = PidFd::open(pid);
    const int watchError = reader.isValid() ? 0 : errno;
    if (watchError != 0 || !waitUntilEnded({&reader}, limit)) {
        ::kill(pid, SIGKILL);
        reapChild(pid);
        if (watchError != 0)
            return QStringLiteral("the structure reader could not be watched: ") +
                   systemErrorText(watchError);
        return QStringLiteral("Open Babel did not finish within %1 s")
            .arg(std::chrono::duration<double>(limit).count());
    }
    const int status = reapChild(pid);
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
    if (!isNumber || !printed.endsWith('\n'))
        return QStringLiteral("the structure reader printed no multiplicity");
    return multiplicity;
}

int spinMultiplicity(const QString &path)
{
    const std::variant<int, QString> read =
        readMultiplicity(structureReaderProgram(), path, structureReadTimeLimit);
    if (const int *multiplicity = std::get_if<int>(&read))
        return *multiplicity;
    printLine(QStringLiteral("Error: could not read structure %1: %2")
                  .arg(path, std::get<QString>(read)));
    return emptyMoleculeMultiplicity;
}
