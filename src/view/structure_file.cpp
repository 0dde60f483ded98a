#include "structure_file.h"

#include "common/paths.h"
#include "common/regular_file.h"
#include "results/structure_files.h"

namespace {

// A Turbomole coord file of a million atoms is some 70 MB.
constexpr qint64 largestWholeStructure = qint64(256) << 20;

} // namespace

StructureFile readStructureOrTrajectory(const QString &path, const std::atomic<bool> &stop)
{
    // One result, filled by the way the file is read, returned as it is.
    StructureFile read;
    // XYZ of one frame or many is indexed by the trajectory reader. What it does not
    // take is a Turbomole coord file or broken, and the structure reader tells which
    // by the text itself: its reason is the one to give.
    TrajectoryScan scan = indexTrajectoryFile(path, stop);
    if (scan.frames && scan.problem.isEmpty()) {
        if (scan.frames->frameCount() == 1) {
            read.molecule.emplace(
                Molecule{scan.frames->index.atomicNumbers, scan.frames->firstFrame, {}});
        } else {
            read.trajectory = std::move(*scan.frames);
            if (paths::fileName(path) == QLatin1String("xtbopt.log"))
                read.counting.kind = FrameCounting::Kind::OptimizationCycles;
        }
        return read;
    }
    // A file too large to be a coord file, or one that cannot be read, keeps the
    // trajectory reader's reason.
    const Result<QByteArray> bytes = readRegularFile(path, largestWholeStructure);
    Result<Molecule> single = errorOf(bytes) ? Result<Molecule>(scan.problem)
                                             : readStructure(std::get<QByteArray>(bytes));
    if (const QString *why = errorOf(single)) {
        read.error = QStringLiteral("Could not read %1: %2").arg(path, *why);
        return read;
    }
    read.molecule = std::get<Molecule>(std::move(single));
    read.molecule->comment.clear();
    return read;
}
