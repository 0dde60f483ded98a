/*
 * Indexes a trajectory file in one pass and later fetches single frames from it. The pass feeds
 * the file piece by piece to a TrajectoryReader that keeps the first frame's positions and each
 * frame's offset. The open file, that index and the first frame travel on together as a
 * TrajectoryFile, from which readFrame turns a frame number into a byte range and parses that
 * range as an XYZ text of its own.
 */
#include "trajectory_file.h"

namespace {

// No frame of an xtb trajectory comes near this (a million atoms are 70 MB); a
// larger one in a broken file is not read into memory.
constexpr qint64 largestFrameBytes = qint64(1) << 30;

} // namespace

TrajectoryScan indexTrajectoryFile(const QString &path, const std::atomic<bool> &stop)
{
    TrajectoryScan scan;
    Result<RegularFile> opened = RegularFile::open(path);
    if (const QString *why = errorOf(opened)) {
        scan.problem = *why;
        return scan;
    }
    auto file = std::make_shared<const RegularFile>(std::get<RegularFile>(std::move(opened)));
    TrajectoryReader reader(TrajectoryReader::Keep::FirstFrame);
    const std::optional<QString> failed =
        file->readPieces(0, [&](const char *bytes, qsizetype size) {
            reader.feed(bytes, size);
            return reader.error().isEmpty() && !stop;
        });
    if (reader.error().isEmpty() && !failed)
        reader.finish();
    scan.problem = failed ? *failed : reader.error();
    if (stop && scan.problem.isEmpty())
        scan.problem = QStringLiteral("not read to its end");
    // Frames read before a fault are still handed over, so frames and problem can both be set.
    if (reader.index().frameCount() > 0) {
        scan.frames =
            TrajectoryFile{file, reader.index(), reader.trajectory().frames.first().positions,
                           reader.firstComment()};
    }
    return scan;
}

Result<QVector<Position>> readFrame(const TrajectoryFile &trajectory, int i)
{
    const TrajectoryIndex &index = trajectory.index;
    if (i == 0)
        return trajectory.firstFrame;
    const qint64 offset = index.frames[i].offset;
    // With offsets 0 and 120 and an index end of 240, frame 1 takes the 120 bytes from 120.
    const qint64 size = index.frameEnd(i) - offset;
    if (size > largestFrameBytes)
        return QStringLiteral("frame %1 is too large to read (%2 bytes)").arg(i + 1).arg(size);
    Result<QByteArray> bytes = trajectory.file->read(offset, size);
    if (const QString *why = errorOf(bytes))
        return *why;
    const Result<Trajectory> read = readTrajectory(std::get<QByteArray>(bytes));
    const Trajectory *frames = std::get_if<Trajectory>(&read);
    if (!frames || frames->frames.size() != 1 || frames->atomicNumbers != index.atomicNumbers)
        return QStringLiteral("the file has changed since it was read");
    return frames->frames.first().positions;
}
