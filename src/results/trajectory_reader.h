// Reads XYZ text of one or many frames: the optimization path xtb writes to
// xtbopt.log and the dynamics it writes to xtb.trj, one frame per cycle or dump
// step, each with " energy: … gnorm: … xtb: …" as its comment line. Both grow
// frame by frame while a job runs, so the reader takes the text in pieces as it
// grows and adds a frame once its last atom line is complete; each piece costs what
// it brings.
#pragma once

#include "common/result.h"
#include "molecule.h"
#include "text_scan.h"

#include <QByteArray>

class TrajectoryReader
{
  public:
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

    // Complete frames so far; frames only grow between resets.
    const Trajectory &trajectory() const { return frames; }
    // The comment line of the first frame.
    const QString &firstComment() const { return comment; }
    // Empty while the text reads well; else one line saying what is wrong and on
    // which line. The frames before the fault stay.
    const QString &error() const { return fault; }

  private:
    void readLine(const char *begin, const char *end);
    void fail(const QString &why);

    Trajectory frames;
    QString comment;
    QString fault;
    LineSplitter splitter;
    enum class Expect { Count, Comment, Atom } expect = Expect::Count;
    int atomsInFrame = 0;
    TrajectoryFrame frame;
    QVector<int> frameAtoms;
};

// All frames of a whole XYZ text; an error for garbage, a cut-off last frame, frames
// with other atoms than the first, or no frame at all. A blank line after the last
// frame is fine.
Result<Trajectory> readTrajectory(const QByteArray &bytes);
