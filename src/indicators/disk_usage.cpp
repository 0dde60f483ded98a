/*
 * Turns a structure path into the text for the disk label. diskIndicatorFor answers an empty path
 * itself; otherwise queryDisk asks the system and diskIndicator only formats, so the formatting
 * can run on figures that never came from a disk. A failure travels as text in DiskQuery, with
 * totalBlocks left empty.
 */
#include "disk_usage.h"

#include "common/paths.h"
#include "common/system_error.h"

#include <QFile>

#include <cerrno>
#include <sys/statvfs.h>

DiskQuery queryDisk(const QString &folder)
{
    DiskQuery query;
    if (folder.isEmpty()) {
        query.failure = QStringLiteral("no folder in the path");
        return query;
    }
    struct statvfs stats;
    if (::statvfs(QFile::encodeName(folder).constData(), &stats) != 0) {
        query.failure = systemErrorText(errno);
        return query;
    }
    query.totalBlocks = stats.f_blocks;
    query.freeBlocks = stats.f_bfree;
    return query;
}

DiskIndicator diskIndicator(const DiskQuery &query)
{
    QString failure = query.failure;
    // A total of zero would make the percentage a division by zero, so it becomes a failure with a
    // reason of its own.
    if (query.totalBlocks && *query.totalBlocks == 0)
        failure = QStringLiteral("the file system reports no blocks");
    if (!query.totalBlocks || *query.totalBlocks == 0)
        return {QStringLiteral("Error"),
                QStringLiteral("Error accessing disk usage information: ") + failure};

    const auto total = static_cast<double>(*query.totalBlocks);
    // A free count above the total would be the file system's own inconsistency;
    // it reads as an empty disk rather than a negative use.
    const auto used =
        static_cast<double>(*query.totalBlocks - qMin(query.freeBlocks, *query.totalBlocks));
    // 1000 blocks with 427 free leave 573 in use, shown as "57.30%".
    return {QString::number(used / total * 100.0, 'f', 2) + QLatin1Char('%'), std::nullopt};
}

DiskIndicator diskIndicatorFor(const QString &structurePath)
{
    if (structurePath.isEmpty())
        return {QStringLiteral("N/A"), std::nullopt};
    return diskIndicator(queryDisk(paths::folderPart(structurePath)));
}
