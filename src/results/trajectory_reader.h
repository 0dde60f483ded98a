// Reads XYZ text of one or many frames: the optimization path xtb writes to
// xtbopt.log and the dynamics it writes to xtb.trj, one frame per cycle or dump
// step, each with " energy: … gnorm: … xtb: …" as its comment line. Both grow
// frame by frame while a job runs, so the reader takes the text in pieces as it
// grows and adds a frame once its last atom line is complete; each piece costs what
// it brings. It also notes where each frame starts, so that a file of any size can
// be read once through and its frames read again one at a time (trajectory_file.h).
#pragma once

#include "common/result.h"
#include "molecule.h"
#include "text_scan.h"

#include <QByteArray>

// Where each complete frame of an XYZ text is, so that a file's frames can be read
// one at a time instead of held all at once.
struct TrajectoryIndex
{
    // Frames past this many are not indexed: millions of tiny frames in a file of
    // gigabytes must not claim memory without end (4M frames are 96 MB of index).
    static constexpr int largestFrameCount = 1 << 22;

    struct Frame
    {
        qint64 offset = 0; // of its count line
        // From its comment line; NaN where it gives none (a third of the size of
        // two std::optional, for files of millions of frames).
        double energy = 0;
        double gradientNorm = 0;
    };

    QVector<int> atomicNumbers; // those of every frame
    QVector<Frame> frames;
    qint64 end = 0; // where the text after the last complete frame starts

    int frameCount() const { return frames.size(); }
    // The bytes of frame i run from its offset to here (the next frame's offset).
    qint64 frameEnd(int i) const { return i + 1 < frames.size() ? frames[i + 1].offset : end; }
    // Frame i's energy and gradient norm; its positions are not in the index.
    TrajectoryFrame facts(int i) const;
};

class TrajectoryReader
{
  public:
    // What is kept of the frames besides their index.
    enum class Keep {
        EveryFrame, // the positions of every frame: for a text that is held whole anyway
        FirstFrame, // those of the first frame alone: the others are read when needed
    };

    explicit TrajectoryReader(Keep keep = Keep::EveryFrame) : keep(keep) {}

    // The bytes appended since the last feed. After an error, further bytes are
    // ignored until reset().
    void feed(const char *data, qsizetype size);
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }
    // The text is whole: a last line without its line feed is read, and a frame
    // left unfinished, or no frame at all, is an error.
    void finish();
    // feed() and finish() for a whole text.
    void readWhole(const QByteArray &bytes)
    {
        feed(bytes);
        finish();
    }
    // For a file that was rewritten or truncated: forget everything read.
    void reset();

    // Complete frames so far, only the first with Keep::FirstFrame; frames only grow
    // between resets.
    const Trajectory &trajectory() const { return frames; }
    // Where every complete frame so far is in the bytes fed.
    const TrajectoryIndex &index() const { return where; }
    // The comment line of the first frame.
    const QString &firstComment() const { return comment; }
    // Empty while the text reads well; else one line saying what is wrong and on
    // which line. The frames before the fault stay.
    const QString &error() const { return fault; }

  private:
    void readLine(const char *begin, const char *end);
    void fail(const QString &why);

    Keep keep;
    Trajectory frames;
    TrajectoryIndex where;
    QString comment;
    QString fault;
    LineSplitter splitter;
    enum class Expect { Count, Comment, Atom } expect = Expect::Count;
    int atomsInFrame = 0;
    qint64 frameOffset = 0;
    TrajectoryFrame frame;
    QVector<int> frameAtoms;
};

// All frames of a whole XYZ text; an error for garbage, a cut-off last frame, frames
// with other atoms than the first, or no frame at all. A blank line after the last
// frame is fine.
Result<Trajectory> readTrajectory(const QByteArray &bytes);
