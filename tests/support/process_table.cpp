/*
 * Answers questions about processes by reading /proc afresh on each call. Most answers build on
 * statFields, which processInfo turns into a pid, parent and state; processTable gathers these for
 * all numbered folders, and the searches for children, zombies and descendants filter that table.
 * Processes may come and go meanwhile, so a process that has vanished gives an empty or zero
 * result instead of an error.
 */
#include "support/process_table.h"

#include "support/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

QList<QByteArray> statFields(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    // The command name stands in parentheses and may itself hold spaces or ')', so the split
    // starts after the last one: "7 (a) b) S 1" gives the fields "S" and "1".
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    return line.mid(close + 1).simplified().split(' ');
}

std::optional<ProcessInfo> processInfo(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    // Field 0 is the state letter and field 1 the parent's pid; both are needed.
    if (fields.size() < 2 || fields[0].isEmpty())
        return std::nullopt;
    return ProcessInfo{pid, fields[1].toInt(), fields[0].at(0)};
}

std::vector<ProcessInfo> processTable()
{
    std::vector<ProcessInfo> table;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const pid_t pid = name.toInt(&isNumber);
        if (!isNumber)
            continue;
        // A process that ended after the folder was listed is left out.
        if (const auto info = processInfo(pid))
            table.push_back(*info);
    }
    return table;
}

std::vector<ProcessInfo> descendantsOf(pid_t root)
{
    // One table serves the whole walk, so every level is judged by the same listing.
    const std::vector<ProcessInfo> table = processTable();
    std::vector<ProcessInfo> found;
    std::vector<pid_t> parents{root};
    // The list grows while it is walked, hence the index instead of an iterator. With 11 a child
    // of 10 and 12 a child of 11, root 10 makes parents 10, 11, 12 and finds 11 and 12; the root
    // itself is not in the result.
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

QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> children;
    for (const ProcessInfo &process : processTable())
        if (process.parent == parent)
            children << process.pid;
    return children;
}

QList<pid_t> zombieChildren()
{
    QList<pid_t> zombies;
    for (const ProcessInfo &process : processTable())
        if (process.parent == ::getpid() && process.state == 'Z')
            zombies << process.pid;
    return zombies;
}

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

char stateOf(pid_t pid)
{
    const auto info = processInfo(pid);
    return info ? info->state : 0;
}

bool hasEnded(pid_t pid)
{
    const auto info = processInfo(pid);
    return !info || info->state == 'Z' || info->state == 'X';
}

QByteArray commandNameOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

QByteArray commandLineOf(pid_t pid)
{
    // For a process that is gone this is readFile's "<no file>" text, not an empty array.
    return readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
}

QString workingDirectoryOf(pid_t pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
}

bool signalPending(pid_t pid, int signal)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("ShdPnd:")) {
            bool ok = false;
            // The mask is hexadecimal with signal n at bit n - 1: SIGTERM, 15, is pending when
            // 0x4000 is set. The 7 skips the label "ShdPnd:".
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (signal - 1)));
        }
    }
    return false;
}
