/*
 * Turns /proc into process entries, and entries into held processes. Each stat file goes through
 * one parser, and a process that vanishes while the table is being read just drops out of it.
 * descendantsOf() works on a table read beforehand and looks at no live process; holdProcesses()
 * therefore checks each entry against the live process again, by its start time.
 */
#include "process_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unordered_map>
#include <unordered_set>

std::optional<ProcessEntry> parseProcessStat(const QByteArray &statLine)
{
    // "pid (comm) state ppid ..." with the start time as field 22.
    const int open = statLine.indexOf('(');
    const int close = statLine.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // Field 3, the state, lands at index 0, so field n is at n - 3: the start time, field 22, is
    // at 19, hence the least count of 20. In "7 (a) b) S 1 ..." the last ")" ends the name, and
    // skipping it and the blank begins the fields at "S".
    const QList<QByteArray> fields = statLine.mid(close + 2).simplified().split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool pidOk = false, parentOk = false, startOk = false;
    ProcessEntry entry;
    entry.pid = statLine.left(open).trimmed().toInt(&pidOk);
    entry.state = fields[0].isEmpty() ? '?' : fields[0].at(0);
    entry.parent = fields[1].toInt(&parentOk);
    entry.startTime = fields[19].toULongLong(&startOk);
    if (!pidOk || !parentOk || !startOk)
        return std::nullopt;
    return entry;
}

std::optional<ProcessEntry> readProcessEntry(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseProcessStat(stat.readAll());
}

std::vector<ProcessEntry> readProcessTable()
{
    std::vector<ProcessEntry> table;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : names) {
        bool isNumber = false;
        const pid_t pid = name.toInt(&isNumber);
        if (!isNumber)
            continue;
        if (const auto entry = readProcessEntry(pid))
            table.push_back(*entry);
    }
    return table;
}

std::vector<ProcessEntry> descendantsOf(pid_t root, const std::vector<ProcessEntry> &table)
{
    std::unordered_multimap<pid_t, const ProcessEntry *> children;
    for (const ProcessEntry &entry : table)
        children.emplace(entry.parent, &entry);
    std::vector<ProcessEntry> found;
    // With the root seen from the start, a cycle cannot list it among its own descendants.
    std::unordered_set<pid_t> seen{root};
    std::vector<pid_t> parents{root};
    // Breadth first; a pid is visited once even if the table holds a cycle.
    for (size_t next = 0; next < parents.size(); ++next) {
        // parents grows inside this loop, so it is walked by index: push_back may move its
        // elements.
        const auto [first, last] = children.equal_range(parents[next]);
        for (auto it = first; it != last; ++it) {
            const ProcessEntry &child = *it->second;
            if (!seen.insert(child.pid).second)
                continue;
            found.push_back(child);
            parents.push_back(child.pid);
        }
    }
    return found;
}

std::vector<ProcessHandle> holdProcesses(const std::vector<ProcessEntry> &listed)
{
    std::vector<ProcessHandle> held;
    for (const ProcessEntry &entry : listed)
        if (ProcessHandle process = ProcessHandle::other(entry.pid, entry.startTime);
            process.isValid())
            held.push_back(std::move(process));
    return held;
}

QString workingFolderOf(pid_t pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath();
}
