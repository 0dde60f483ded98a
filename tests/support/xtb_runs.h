// The real xtb runs under tests/data/xtb-reports, for the tests of the result
// readers: one folder per run with its report job.out, its exit status rc.txt and
// the side files xtb wrote.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xtbruns {

QString folder(const QString &run);
// A file of a run, whole; a test that needs it fails when it is missing.
QByteArray file(const QString &run, const QString &name);
QByteArray report(const QString &run);
int exitStatus(const QString &run);
// Every run there is.
QStringList all();
// Copies the run's files into the folder (made when missing) as the folder of a job of
// that name, the report job.out as <job name>.out; a file that is there already is
// left as it is. False when a copy fails.
bool copyAsJobFolder(const QString &run, const QString &folder, const QString &jobName);

} // namespace xtbruns
