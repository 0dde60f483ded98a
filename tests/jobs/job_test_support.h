// Helpers for the tests that run jobs: stand-in xtb programs, a look at the process
// table in /proc, a capture of standard error, and the clean-up of whatever a test
// left running. Every process below the test program was started by the test itself
// (through the window), so the clean-up may end all of them.
#pragma once

#include "support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace jobtest {

// The two lines a job's end prints: its watcher's, then the window's on receiving it.
inline QString emitted(const QString &job)
{
    return QStringLiteral("Emitting job_finished signal for ") + job;
}

inline QString received(const QString &job)
{
    return QStringLiteral("Received job_finished signal for ") + job;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<no file>";
    return file.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline mode_t modeBits(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// An executable shell script named xtb in the folder, which is made when missing.
inline bool writeStandIn(const QString &folder, const QByteArray &body)
{
    const QString path = folder + QStringLiteral("/xtb");
    return QDir().mkpath(folder) && writeFile(path, "#!/bin/sh\n" + body) &&
           ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}

// "Load structure" with the file chosen, then a click on its row, as a user does.
inline void pickStructure(MainWindowFixture &f, const QString &path)
{
    f.dialogs.nextFileNames << QStringList{path};
    QTest::mouseClick(f.ui.pushButton, Qt::LeftButton);
    clickItem(f.ui.listWidget, f.ui.listWidget->item(f.ui.listWidget->count() - 1));
}

// Copies the water fixture to <folder>/mol/water.xyz and selects it as a user does.
// False when the copy fails.
inline bool selectWaterIn(MainWindowFixture &f, const QString &folder)
{
    const QString structure = folder + QStringLiteral("/mol/water.xyz");
    if (!QDir(folder).mkpath(QStringLiteral("mol")) ||
        !QFile::copy(qEnvironmentVariable("TOVALIN_TEST_DATA") + QStringLiteral("/water.xyz"),
                     structure))
        return false;
    pickStructure(f, structure);
    return true;
}

// Every file and folder below the folder, as paths relative to it.
inline QStringList treeOf(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

struct ProcessInfo
{
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
};

inline std::optional<ProcessInfo> processInfo(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty())
        return std::nullopt;
    return ProcessInfo{pid, fields[1].toInt(), fields[0].at(0)};
}

inline std::vector<ProcessInfo> processTable()
{
    std::vector<ProcessInfo> table;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const pid_t pid = name.toInt(&isNumber);
        if (!isNumber)
            continue;
        if (const auto info = processInfo(pid))
            table.push_back(*info);
    }
    return table;
}

// Children, their children and so on.
inline std::vector<ProcessInfo> descendantsOf(pid_t root)
{
    const std::vector<ProcessInfo> table = processTable();
    std::vector<ProcessInfo> found;
    std::vector<pid_t> parents{root};
    for (size_t next = 0; next < parents.size(); ++next) {
        for (const ProcessInfo &process : table) {
            if (process.parent == parents[next]) {
                found.push_back(process);
                parents.push_back(process.pid);
            }
        }
    }
    return found;
}

inline QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> children;
    for (const ProcessInfo &process : processTable())
        if (process.parent == parent)
            children << process.pid;
    return children;
}

inline QList<pid_t> zombieChildren()
{
    QList<pid_t> zombies;
    for (const ProcessInfo &process : processTable())
        if (process.parent == ::getpid() && process.state == 'Z')
            zombies << process.pid;
    return zombies;
}

inline int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// The state letter of /proc/<pid>/stat ('R', 'S', 'T', 'Z', ...); '-' when it is gone.
inline char stateOf(pid_t pid)
{
    const auto info = processInfo(pid);
    return info ? info->state : '-';
}

// Gone, or a zombie: it runs no more.
inline bool hasEnded(pid_t pid)
{
    const auto info = processInfo(pid);
    return !info || info->state == 'Z' || info->state == 'X';
}

inline QByteArray commandLineOf(pid_t pid)
{
    return readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
}

inline QString workingDirectoryOf(pid_t pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
}

// True once a writer has made the file and written a whole first line to it: a file
// that merely exists may still be empty.
inline bool holdsALine(const QString &path)
{
    return readFile(path).contains('\n');
}

inline pid_t readPid(const QString &path)
{
    return readFile(path).trimmed().toInt();
}

// Kills every process below the test program, for a test that failed half-way.
inline void killDescendants()
{
    for (int round = 0; round < 50; ++round) {
        bool any = false;
        for (const ProcessInfo &process : descendantsOf(::getpid())) {
            if (process.state == 'Z')
                continue;
            ::kill(process.pid, SIGKILL);
            any = true;
        }
        if (!any)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Collects every ended child. Only safe when no watcher is waiting any more.
inline void reapChildren()
{
    int status = 0;
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
}

// Collects everything written to file descriptor 2 while it lives: what the shell
// and the stand-ins say there.
class StderrCapture
{
  public:
    StderrCapture() : fileName(dir.filePath(QStringLiteral("stderr")))
    {
        std::fflush(stderr);
        savedFd = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(fileName).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture()
    {
        std::fflush(stderr);
        ::dup2(savedFd, STDERR_FILENO);
        ::close(savedFd);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QByteArray text() const { return readFile(fileName); }

  private:
    QTemporaryDir dir;
    QString fileName;
    int savedFd = -1;
};

} // namespace jobtest

// Each watcher's report arrives a moment after its job's shell has ended.
#define WAIT_UNTIL_NO_JOB_IS_LISTED()                                                              \
    QTRY_COMPARE_WITH_TIMEOUT(f->ui.listWidget_2->count(), 0, 10000)
