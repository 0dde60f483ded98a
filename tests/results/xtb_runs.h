// The real xtb runs under tests/data/xtb-reports, for the tests of the result
// readers: one folder per run with its report job.out, its exit status rc.txt and
// the side files xtb wrote.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

namespace xtbruns {

inline QString folder(const QString &run)
{
    return QDir(qEnvironmentVariable("TOVALIN_TEST_DATA"))
        .filePath(QStringLiteral("xtb-reports/") + run);
}

// A file of a run, whole; a test that needs it fails when it is missing.
inline QByteArray file(const QString &run, const QString &name)
{
    QFile in(QDir(folder(run)).filePath(name));
    if (!in.open(QIODevice::ReadOnly))
        qFatal("test data missing: %s", qPrintable(in.fileName()));
    return in.readAll();
}

inline QByteArray report(const QString &run)
{
    return file(run, QStringLiteral("job.out"));
}

inline int exitStatus(const QString &run)
{
    return file(run, QStringLiteral("rc.txt")).trimmed().toInt();
}

// Every run there is.
inline QStringList all()
{
    return QDir(folder(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace xtbruns
