/*
 * Hands out a trajectory's frames by index, from memory or from a file; whether onDisk has a file
 * decides which. For a file, request() notes the frame in wanted and queues a read, whose result
 * comes back to this object's thread as a signal.
 */
#include "frame_source.h"

#include "common/pool_work.h"
FrameSource::FrameSource(const Trajectory &frames, QObject *parent)
    : QObject(parent), inMemory(frames)
{
}

FrameSource::FrameSource(const TrajectoryFile &file, QObject *parent)
    : QObject(parent), onDisk(file)
{
    // With one thread the reads run in turn, so a waiting one can be overtaken before it touches
    // the file.
    reads.setMaxThreadCount(1);
}

FrameSource::~FrameSource()
{
    // No frame has this index, so waiting reads return at once and only the one under way is
    // waited for.
    wanted = -1;
    reads.waitForDone();
}

int FrameSource::count() const
{
    return onDisk.file ? onDisk.frameCount() : inMemory.frames.size();
}

const QVector<int> &FrameSource::atomicNumbers() const
{
    return onDisk.file ? onDisk.index.atomicNumbers : inMemory.atomicNumbers;
}

TrajectoryFrame FrameSource::facts(int i) const
{
    if (onDisk.file)
        return onDisk.index.facts(i);
    const TrajectoryFrame &frame = inMemory.frames[i];
    return TrajectoryFrame{{}, frame.energy, frame.gradientNorm};
}

void FrameSource::request(int i)
{
    if (!onDisk.file) {
        emit placesRead(i, inMemory.frames[i].positions);
        return;
    }
    // Set before frame 0 is answered too, or an earlier read could still deliver its frame after
    // it.
    wanted = i;
    if (i == 0) {
        emit placesRead(0, onDisk.firstFrame);
        return;
    }
    startOnPool(reads, [this, i] {
        // A later request has taken this one's place while it waited.
        if (wanted != i)
            return;
        const Result<QVector<Position>> read = readFrame(onDisk, i);
        QMetaObject::invokeMethod(
            this,
            [this, i, read] {
                // Another frame may have been requested while this result was queued.
                if (wanted != i)
                    return;
                if (const QString *why = errorOf(read))
                    emit unreadable(i, *why);
                else
                    emit placesRead(i, std::get<QVector<Position>>(read));
            },
            Qt::QueuedConnection);
    });
}
