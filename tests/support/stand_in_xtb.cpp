/*
 * Writes a shell script as xtb and marks it executable; each step runs only when the one before
 * succeeded.
 */
#include "stand_in_xtb.h"

#include "support/file_access.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

bool writeStandIn(const QString &folder, const QByteArray &body)
{
    const QString path = folder + QStringLiteral("/xtb");
    return QDir().mkpath(folder) && writeFile(path, "#!/bin/sh\n" + body) &&
           ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}
