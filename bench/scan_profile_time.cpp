// A relaxed scan of 1,000 frames of 200 atoms read from its job folder into its profile
// (input.inp, the structure and xtbscan.log read, every frame measured: what a progress
// window does before it draws the profile), against indexing the log alone, as the
// geometry window does to show its frames.
//
//   scan_profile_time <work folder>
//
// Prints bench rows (see bench/run): medians of the CPU time of 9 rounds, with the files
// in the page cache.

#include "bench_rows.h"
#include "constraints/scan_profile.h"

#include "results/trajectory_file.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <random>

using namespace bench;

namespace {

constexpr int frameCount = 1000;
constexpr int atomCount = 200;
constexpr double targetMs = 50;
constexpr int rounds = 9;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("scan_profile", QStringLiteral("cannot write ") + path);
}

// A chain of carbons with hydrogens, as XYZ lines, bent a little more in each frame.
QByteArray atoms(int frame, std::mt19937 &random)
{
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    QByteArray text;
    text.reserve(atomCount * 72);
    char line[128];
    for (int atom = 0; atom < atomCount; ++atom) {
        const double turn = atom == 3 ? frame * 0.36 * M_PI / 180 : 0;
        std::snprintf(line, sizeof line, "%-2s %22.14f %22.14f %22.14f\n", atom % 3 ? "H" : "C",
                      1.5 * atom + jitter(random), std::cos(turn) + jitter(random),
                      std::sin(turn) + jitter(random));
        text += line;
    }
    return text;
}

void makeFolder(const QString &folder)
{
    std::mt19937 random(23);
    writeFile(folder + QStringLiteral("/chain.xyz"),
              QByteArray::number(atomCount) + "\nchain\n" + atoms(0, random));
    writeFile(folder + QStringLiteral("/input.inp"),
              "$constrain\n   force constant=1.0\n   dihedral: 1,2,3,4,0.0\n$scan\n"
              "   1: 0.0,360.0," +
                  QByteArray::number(frameCount) + "\n$end\n");
    QByteArray log;
    for (int frame = 0; frame < frameCount; ++frame)
        log += QByteArray::number(atomCount) + "\n energy: " +
               QByteArray::number(-300.0 - 0.001 * std::sin(frame * 0.05), 'f', 12) +
               " xtb: 6.5.1 (unknown)\n" + atoms(frame, random);
    writeFile(folder + QStringLiteral("/xtbscan.log"), log);
    std::fprintf(stderr, "scan_profile: xtbscan.log of %d frames, %.1f MB\n", frameCount,
                 log.size() / 1048576.0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scan_profile_time <work folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    makeFolder(folder);

    const std::atomic<bool> stop{false};
    int indexed = 0;
    const double plain = medianCpuMs(rounds, [&] {
        const TrajectoryScan log =
            indexTrajectoryFile(folder + QStringLiteral("/xtbscan.log"), stop);
        indexed = log.frames ? log.frames->frameCount() : 0;
    });
    int points = 0;
    const double profile = medianCpuMs(rounds, [&] {
        const Result<ScanResults> read = readScanResults(folder, QStringLiteral("chain.xyz"), stop);
        if (const QString *why = errorOf(read))
            fail("scan_profile", *why);
        points = std::get<ScanResults>(read).profile.points.size();
    });
    if (points != frameCount)
        fail("scan_profile", QStringLiteral("%1 points of %2 frames").arg(points).arg(frameCount));
    std::fprintf(stderr, "scan_profile: %d points; the log alone indexed %d frames\n", points,
                 indexed);
    row(QStringLiteral("scan profile, 1,000 frames of 200 atoms, read to its values"),
        QStringLiteral("%1 ms").arg(profile, 0, 'f', 1),
        QStringLiteral("%1 ms").arg(plain, 0, 'f', 1), ratioText(profile, plain),
        QStringLiteral("<= %1 ms").arg(targetMs), profile <= targetMs);
    return 0;
}
