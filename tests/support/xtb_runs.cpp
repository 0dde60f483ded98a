/*
 * Reads recorded runs from below the folder named by TOVALIN_TEST_DATA; report() and exitStatus()
 * go through file(), which ends the whole test program by qFatal when a file cannot be opened.
 */
#include "xtb_runs.h"

#include <QDir>
#include <QFile>

namespace xtbruns {

QString folder(const QString &run)
{
    return QDir(qEnvironmentVariable("TOVALIN_TEST_DATA"))
        .filePath(QStringLiteral("xtb-reports/") + run);
}

QByteArray file(const QString &run, const QString &name)
{
    QFile in(QDir(folder(run)).filePath(name));
    if (!in.open(QIODevice::ReadOnly))
        qFatal("test data missing: %s", qPrintable(in.fileName()));
    return in.readAll();
}

QByteArray report(const QString &run)
{
    return file(run, QStringLiteral("job.out"));
}

int exitStatus(const QString &run)
{
    return file(run, QStringLiteral("rc.txt")).trimmed().toInt();
}

QStringList all()
{
    // An empty run name gives the folder holding the runs.
    return QDir(folder(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace xtbruns
