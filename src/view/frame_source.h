// The frames a structure view plays: held in memory, or read from their file one at a
// time (trajectory_file.h) off the GUI thread, so that choosing a frame of a file of
// any size never holds the window up. The count and each frame's energy are known at
// once; the positions come with placesRead().
#pragma once

#include "results/molecule.h"
#include "results/trajectory_file.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>

class FrameSource : public QObject
{
    Q_OBJECT
  public:
    explicit FrameSource(const Trajectory &frames, QObject *parent = nullptr);
    explicit FrameSource(const TrajectoryFile &file, QObject *parent = nullptr);
    // Waits for a frame being read.
    ~FrameSource() override;

    int count() const;
    const QVector<int> &atomicNumbers() const;
    // Frame i's energy and gradient norm; its positions come with placesRead().
    TrajectoryFrame facts(int i) const;
    // Asks for the positions of frame i: placesRead() or unreadable() gives them at
    // once for frames in memory and a file's first frame, else once read. Of the
    // frames asked for while one is being read, only the last one is read.
    void request(int i);

  signals:
    void placesRead(int frame, const QVector<Position> &places);
    void unreadable(int frame, const QString &why);

  private:
    Trajectory inMemory;
    TrajectoryFile onDisk; // frames of a file when it has a file
    std::atomic<int> wanted{-1};
    QThreadPool reads; // declared last: waited for before what its work touches goes
};
