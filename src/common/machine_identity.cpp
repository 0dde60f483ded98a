#include "machine_identity.h"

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
