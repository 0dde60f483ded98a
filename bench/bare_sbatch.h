// The baseline of the Slurm submit figures: sbatch alone, what any front end waits for.
#pragma once

#include "bench_rows.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

namespace bench {

// Milliseconds one sbatch --parsable with these arguments takes; the job it submitted
// is cancelled again.
inline double bareSbatchMs(const QStringList &arguments)
{
    QElapsedTimer clock;
    clock.start();
    QProcess sbatch;
    sbatch.start(QStringLiteral("sbatch"), arguments);
    if (!sbatch.waitForFinished(60000) || sbatch.exitCode() != 0)
        fail("slurm", QStringLiteral("sbatch failed: ") +
                          QString::fromLocal8Bit(sbatch.readAllStandardError()));
    const double ms = clock.nsecsElapsed() / 1e6;
    QProcess::execute(
        QStringLiteral("scancel"),
        {QString::fromLatin1(sbatch.readAllStandardOutput()).section(';', 0, 0).trimmed()});
    return ms;
}

} // namespace bench
