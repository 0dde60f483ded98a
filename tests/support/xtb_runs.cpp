/*
 * Gives the tests the recorded xtb runs, read in place or copied out as a job's folder. Every path
 * is built by folder() from the TOVALIN_TEST_DATA environment variable, which must be set before
 * the first call.
 */
#include "xtb_runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace xtbruns {

QString folder(const QString &run)
{
    return QDir(qEnvironmentVariable("TOVALIN_TEST_DATA"))
        .filePath(QStringLiteral("xtb-reports/") + run);
}

QByteArray file(const QString &run, const QString &name)
{
    QFile in(QDir(folder(run)).filePath(name));
    // qFatal ends the whole test program, so a caller never takes a missing file for an empty one.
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

bool copyAsJobFolder(const QString &run, const QString &folder, const QString &jobName)
{
    if (!QDir().mkpath(folder))
        return false;
    // Qualified because the parameter folder hides the function of that name.
    const QDir source(xtbruns::folder(run));
    for (const QString &name : source.entryList(QDir::Files)) {
        const QString copy = QDir(folder).filePath(
            name == QLatin1String("job.out") ? jobName + QStringLiteral(".out") : name);
        // QFile::copy refuses to overwrite, so a file already there is skipped rather than counted
        // as a failure. For the job job_1, job.out becomes job_1.out.
        if (!QFileInfo::exists(copy) && !QFile::copy(source.filePath(name), copy))
            return false;
    }
    return true;
}

QStringList all()
{
    // An empty run name makes folder() give the folder that holds all the runs.
    return QDir(folder(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace xtbruns
