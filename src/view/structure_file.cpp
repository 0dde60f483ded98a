#include "structure_file.h"

#include "common/paths.h"
#include "results/structure_files.h"
#include "results/trajectory_reader.h"

#include <QFile>

namespace {

StructureFile unreadable(const QString &path, const QString &why)
{
    StructureFile file;
    file.error = QStringLiteral("Could not read %1: %2").arg(path, why);
    return file;
}

} // namespace

StructureFile readStructureOrTrajectory(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(path, file.errorString());

    // XYZ of one frame or many comes whole from the trajectory reader. What it does not
    // take is a Turbomole coord file or broken, and the structure reader tells which
    // by the text itself: its reason is the one to give.
    Result<Trajectory> frames = readTrajectory(bytes);
    if (auto *trajectory = std::get_if<Trajectory>(&frames)) {
        StructureFile read;
        read.trajectory = std::move(*trajectory);
        if (paths::fileName(path) == QLatin1String("xtbopt.log"))
            read.counting.kind = FrameCounting::Kind::OptimizationCycles;
        return read;
    }
    Result<Molecule> single = readStructure(bytes);
    if (auto *molecule = std::get_if<Molecule>(&single)) {
        StructureFile read;
        read.trajectory.atomicNumbers = molecule->atomicNumbers;
        read.trajectory.frames << TrajectoryFrame{molecule->positions, {}, {}};
        return read;
    }
    return unreadable(path, std::get<QString>(single));
}
