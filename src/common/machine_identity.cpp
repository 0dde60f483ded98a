/*
 * Identifies this computer's current start and this process, and tells whether a process recorded
 * earlier is still the one running. The real identities are read once, on first use, and kept for
 * the life of the process; one set by setThisMachine() goes before the real one while its host is
 * not empty.
 */
#include "machine_identity.h"

#include "process_tree.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <climits>
#include <unistd.h>

namespace {

QMutex identityLock;
MachineIdentity chosen; // set by setThisMachine()

MachineIdentity readIdentity()
{
    MachineIdentity identity;
    // The zeroed last byte is withheld from gethostname(), so even a name that fills the rest
    // stays terminated.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) == 0)
        identity.host = QString::fromLocal8Bit(name);
    QFile bootId(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (bootId.open(QIODevice::ReadOnly))
        identity.bootId = QString::fromLatin1(bootId.read(64)).trimmed();
    return identity;
}

} // namespace

MachineIdentity thisMachine()
{
    static const MachineIdentity real = readIdentity();
    const QMutexLocker lock(&identityLock);
    return chosen.isKnown() ? chosen : real;
}

void setThisMachine(const MachineIdentity &identity)
{
    const QMutexLocker lock(&identityLock);
    chosen = identity;
}

ProgramIdentity thisProgram()
{
    static const ProgramIdentity program = [] {
        const pid_t pid = ::getpid();
        const std::optional<ProcessEntry> entry = readProcessEntry(pid);
        return ProgramIdentity{pid, entry ? entry->startTime : 0};
    }();
    return program;
}

bool stillRuns(const ProgramIdentity &program)
{
    if (!program.isKnown())
        return false;
    const std::optional<ProcessEntry> entry = readProcessEntry(pid_t(program.pid));
    // A zombie keeps its id and start time in /proc until it is reaped, so the state has to be
    // checked too.
    return entry && entry->startTime == program.startTime && entry->state != 'Z' &&
           entry->state != 'X';
}
