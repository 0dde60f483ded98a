// Helpers for the tests that run real processes in place of xtb: a folder per case
// for the stand-in scripts and their logs, looks into /proc that do not go through
// the code under test, and an end to every process a test started.
#pragma once

#include "jobs/shell_process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <memory>
#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace standin {

// Orphans of the trees a test starts come to this process instead of to init, so
// the test can read how they ended, and reap them.
inline bool becomeSubreaper()
{
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

// The process works in a fresh temporary folder for the life of the object.
class WorkingFolder
{
public:
    WorkingFolder() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    bool isValid() const { return dir.isValid(); }

private:
    QTemporaryDir dir;
    QString previous;
};

// A folder of its own for one test case, below the working folder.
class CaseFolder
{
public:
    CaseFolder() : dir(QDir::current().filePath(QStringLiteral("case-XXXXXX"))) {}
    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    QString at(const QString &name) const { return dir.filePath(name); }

    bool write(const QString &name, const QByteArray &text) const
    {
        QFile file(at(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(text) == text.size();
    }
    QByteArray read(const QString &name) const
    {
        QFile file(at(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList lines(const QString &name) const
    {
        return QString::fromLocal8Bit(read(name)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The id a script wrote with "echo $$ > name"; 0 until the whole line is there.
    pid_t pid(const QString &name) const
    {
        const QByteArray text = read(name);
        if (!text.endsWith('\n'))
            return 0;
        bool ok = false;
        const pid_t pid = text.trimmed().toInt(&ok);
        return ok ? pid : 0;
    }

private:
    QTemporaryDir dir;
};

// The fields of /proc/<pid>/stat after the command name (state first); empty when
// there is no such process.
inline QList<QByteArray> statFields(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    return line.mid(close + 1).simplified().split(' ');
}

// 'S', 'T', 'Z' and so on; 0 when there is no such process.
inline char stateOf(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return fields.isEmpty() || fields[0].isEmpty() ? 0 : fields[0][0];
}

inline pid_t parentOf(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 1 ? fields[1].toInt() : 0;
}

inline QByteArray commandNameOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Every process whose parent is the given one.
inline std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : names) {
        bool isNumber = false;
        const pid_t pid = name.toInt(&isNumber);
        if (isNumber && parentOf(pid) == parent)
            children.push_back(pid);
    }
    return children;
}

// Whether the signal waits in the process's shared pending set. kill() and
// pidfd_send_signal() leave a caught signal there, for all to see, as long as the
// process is stopped and cannot take it.
inline bool signalPending(pid_t pid, int signal)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("ShdPnd:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (signal - 1)));
        }
    }
    return false;
}

// Reaps a child of ours, waiting up to the limit for it to end (and, for an orphan
// on its way to us, to become ours). The wait status, or nothing.
inline std::optional<int> reap(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid)
            return status;
        if (got < 0 && errno != ECHILD && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// "exit 3", "signal 9" and so on, for comparisons that print well.
inline QString howItEnded(std::optional<int> status)
{
    if (!status)
        return QStringLiteral("still running or not ours");
    if (WIFEXITED(*status))
        return QStringLiteral("exit %1").arg(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status))
        return QStringLiteral("signal %1").arg(WTERMSIG(*status));
    return QStringLiteral("status %1").arg(*status);
}

inline QString endedBySignal(int signal)
{
    return QStringLiteral("signal %1").arg(signal);
}

// Kills and reaps every child of this process. As the subreaper, this process
// adopts the orphans of each child it kills, and takes them in the next round.
// Stopped processes are killed too (SIGKILL needs no SIGCONT).
inline void endAllChildren()
{
    for (int round = 0; round < 50; ++round) {
        const std::vector<pid_t> children = childrenOf(::getpid());
        if (children.empty())
            return;
        // Our own unreaped children: their ids cannot go to anyone else meanwhile.
        for (const pid_t pid : children)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : children)
            ::waitpid(pid, nullptr, 0);
    }
}

// Starts the command with startShell in the folder; the shell, or the reason.
inline std::variant<ProcessHandle, QString> start(const QString &command, const CaseFolder &folder)
{
    return startShell(command, folder.path());
}

// Base of the stand-in tests: this process adopts orphans, works in a folder of its
// own, and gives each test function a fresh case folder; every child that a test
// left behind is ended and reaped after it.
class StandInTest : public QObject
{
protected:
    void adoptOrphansAndMoveToAFolder()
    {
        QVERIFY(becomeSubreaper());
        workingFolder = std::make_unique<WorkingFolder>();
        QVERIFY(workingFolder->isValid());
    }
    void openCase()
    {
        folder = std::make_unique<CaseFolder>();
        QVERIFY(folder->isValid());
    }
    void closeCase()
    {
        endAllChildren();
        folder.reset();
    }

    std::unique_ptr<WorkingFolder> workingFolder;
    std::unique_ptr<CaseFolder> folder;
};

} // namespace standin
