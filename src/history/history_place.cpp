/*
 * Chooses the SQLite file of the job history by the file system its folder is on.
 * defaultHistoryPlace() gets the kind through statfs(2) and passes it with the host name to
 * historyPlaceIn(), which only puts paths together and touches no file. A file system that cannot
 * be told counts as local.
 */
#include "history_place.h"

#include "common/machine_identity.h"
#include "common/paths.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/vfs.h>

HistoryPlace historyPlaceIn(const QString &folder, const QString &networkFileSystem,
                            const QString &host)
{
    if (networkFileSystem.isEmpty())
        return {paths::join(folder, QStringLiteral("jobs.sqlite")), {}, {}};
    // A host name is a file name's part as it is, but for what no file name should hold.
    QString name;
    // A host "lab pc/1" becomes "lab_pc_1", so its file is jobs-lab_pc_1.sqlite.
    for (const QChar c : host)
        name += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')
                    ? c
                    : QLatin1Char('_');
    // An empty name would leave nothing to tell the computer by; ".lab" becomes "host.lab".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("host"));
    return {paths::join(folder, QStringLiteral("jobs-%1.sqlite").arg(name)), networkFileSystem,
            paths::join(folder, QStringLiteral("jobs.sqlite"))};
}

std::optional<QString> networkFileSystemNamed(unsigned long magic)
{
    struct Kind
    {
        unsigned long magic;
        const char *name;
    };
    static const Kind kinds[] = {
        {0x6969, "nfs"},        {0x517b, "smb"},        {0xff534d42, "cifs"},  {0xfe534d42, "smb2"},
        {0x5346414f, "afs"},    {0x73757245, "coda"},   {0x00c36400, "ceph"},  {0x47504653, "gpfs"},
        {0x0bd00bd0, "lustre"}, {0x19830326, "beegfs"}, {0x01021997, "9p"},    {0x65735546, "fuse"},
        {0x564c, "ncp"},        {0x6b414653, "kafs"},   {0x7461636f, "ocfs2"}, {0x01161970, "gfs2"},
    };
    for (const Kind &kind : kinds)
        if (kind.magic == magic)
            return QString::fromLatin1(kind.name);
    return std::nullopt;
}

std::optional<QString> networkFileSystemOf(const QString &folder)
{
    struct statfs about
    {
    };
    if (::statfs(QFile::encodeName(folder).constData(), &about) != 0)
        return std::nullopt;
    // f_type may be a signed type: 0xff534d42 has its top bit set, and sign-extended to 64 bits it
    // would equal no entry of the table. The mask keeps the low 32 bits.
    return networkFileSystemNamed(static_cast<unsigned long>(about.f_type) & 0xffffffffUL);
}

HistoryPlace defaultHistoryPlace()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder itself may not be there yet: its nearest ancestor that is tells.
    QString probe = folder;
    // statfs() fails on a path that does not exist, which would make a network folder pass for a
    // local one on the first run. The climb ends at the root, which has no parent.
    while (!probe.isEmpty() && !QFile::exists(probe) && probe != QLatin1String("/"))
        probe = paths::folderPart(probe);
    return historyPlaceIn(folder, networkFileSystemOf(probe).value_or(QString()),
                          thisMachine().host);
}

QString ownHistoryNote(const HistoryPlace &place, bool startsFromShared)
{
    QString note = QStringLiteral("The job history is on a network file system (%1), whose file "
                                  "programs on different computers must not share: this computer "
                                  "keeps its own, %2")
                       .arg(place.networkFileSystem, place.path);
    if (startsFromShared)
        note += QStringLiteral(", which starts with the jobs of %1 (left as it is)")
                    .arg(place.startFrom);
    return note;
}
