/*
 * Parses XYZ text line by line with a small state machine: a count line, a comment line, then as
 * many atom lines as the count says, and back to a count. The bytes fed pass through the splitter,
 * which hands each line to readLine. A frame enters the index, and the kept trajectory, when its
 * last atom has been read. The first fault is stored and stops all further reading until reset(),
 * while the complete frames before it stay. finish() must come last, since it alone can tell a
 * cut-off frame from one still growing.
 */
#include "trajectory_reader.h"

#include "element_table.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames are not made room for beyond this many atoms ahead: a count line of
// garbage must not claim memory the file does not fill.
constexpr int reservedAtomsLimit = 100000;

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// An XYZ atom's element: a symbol in any letter case, an atomic number, or a
// dummy's name of up to three letters ("X", "Du"), which counts as 0.
std::optional<int> xyzElement(std::string_view word)
{
    // Symbols go first, so that a real element is not taken for a dummy's name: "He" gives its
    // atomic number, "Xx" falls through to 0.
    if (const int number = atomicNumber(word))
        return number;
    if (!word.empty() && word.size() <= 3 && std::all_of(word.begin(), word.end(), isLetter))
        return 0;
    const char *end = word.data() + word.size();
    LineScanner scanner(word.data(), end);
    const std::optional<int> number = scanner.integer();
    // The whole word must be the number: "6" is accepted, "6a" and "0" are not.
    if (number && scanner.atEnd() && *number >= 1 && *number <= heaviestElement)
        return *number;
    return std::nullopt;
}

// Undoes the value_or(qQNaN()) with which readLine stores a missing energy or gradient norm in the
// index.
std::optional<double> unlessNaN(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

} // namespace

TrajectoryFrame TrajectoryIndex::facts(int i) const
{
    return TrajectoryFrame{{}, unlessNaN(frames[i].energy), unlessNaN(frames[i].gradientNorm)};
}

void TrajectoryReader::feed(const char *data, qsizetype size)
{
    if (!fault.isEmpty())
        return;
    splitter.feed(data, size, [this](const char *begin, const char *end) { readLine(begin, end); });
}

void TrajectoryReader::finish()
{
    if (!fault.isEmpty())
        return;
    splitter.finish([this](const char *begin, const char *end) { readLine(begin, end); });
    if (!fault.isEmpty())
        return;
    // Every complete frame puts the state back to Count, so any other state here means an
    // unfinished frame: a count of 3 followed by two atom lines reports 2 of 3.
    if (expect != Expect::Count)
        fail(QStringLiteral("the text ends inside frame %1, after %2 of its %3 atoms")
                 .arg(where.frames.size() + 1)
                 .arg(frame.positions.size())
                 .arg(atomsInFrame));
    else if (where.frames.isEmpty())
        fail(QStringLiteral("no atoms: the text holds no XYZ frame"));
}

void TrajectoryReader::reset()
{
    *this = TrajectoryReader(keep);
}

void TrajectoryReader::fail(const QString &why)
{
    fault = why;
}

void TrajectoryReader::readLine(const char *begin, const char *end)
{
    // One feed can bring many lines; those after the faulty one are dropped here.
    if (!fault.isEmpty())
        return;
    const qint64 lineNumber = splitter.lineCount();
    LineScanner line(begin, end);
    switch (expect) {
    case Expect::Count: {
        line.skipBlanks();
        if (line.atEnd())
            return; // blank lines between frames and at the end
        const std::optional<int> count = line.integer();
        line.skipBlanks();
        if (!count || *count < 1 || !line.atEnd()) {
            fail(QStringLiteral("line %1: expected the number of atoms of a frame, found %2")
                     .arg(lineNumber)
                     .arg(quotedForMessage(std::string_view(begin, size_t(end - begin)))));
            return;
        }
        if (where.frames.size() == TrajectoryIndex::largestFrameCount) {
            fail(QStringLiteral("line %1: more than %2 frames; those after them are not read")
                     .arg(lineNumber)
                     .arg(TrajectoryIndex::largestFrameCount));
            return;
        }
        atomsInFrame = *count;
        // The offset is that of the count line, so blank lines before it belong to the range of
        // the frame before, where a second reading skips them.
        frameOffset = splitter.lineOffset();
        frame = TrajectoryFrame();
        frame.positions.reserve(std::min(atomsInFrame, reservedAtomsLimit));
        frameAtoms.clear();
        frameAtoms.reserve(std::min(atomsInFrame, reservedAtomsLimit));
        expect = Expect::Comment;
        return;
    }
    case Expect::Comment:
        // " energy: -11.391442341857 gnorm: 0.017985076540 xtb: 6.5.1 (unknown)"
        if (line.skipWord("energy:")) {
            frame.energy = line.number();
            if (frame.energy && line.skipWord("gnorm:"))
                frame.gradientNorm = line.number();
        }
        if (where.frames.isEmpty())
            comment = decodedText(std::string_view(begin, size_t(end - begin)));
        expect = Expect::Atom;
        return;
    case Expect::Atom: {
        const std::optional<int> element = xyzElement(line.word());
        const std::optional<double> x = line.number();
        // Each number is read only if the one before it was there, so a set z proves x and y too.
        const std::optional<double> y = x ? line.number() : std::nullopt;
        const std::optional<double> z = y ? line.number() : std::nullopt;
        if (!element || !z) {
            fail(QStringLiteral("line %1: expected an atom (element x y z), found %2")
                     .arg(lineNumber)
                     .arg(quotedForMessage(std::string_view(begin, size_t(end - begin)))));
            return;
        }
        frameAtoms.append(*element);
        frame.positions.append({*x, *y, *z});
        if (frame.positions.size() < atomsInFrame)
            return;
        // The first frame fixes the atoms and their order for the whole text; a later frame that
        // differs is refused before it reaches the index.
        if (where.frames.isEmpty()) {
            where.atomicNumbers = frames.atomicNumbers = frameAtoms;
        } else if (frameAtoms != where.atomicNumbers) {
            fail(QStringLiteral("line %1: frame %2 has other atoms than frame 1")
                     .arg(lineNumber)
                     .arg(where.frames.size() + 1));
            return;
        }
        where.frames.append(
            {frameOffset, frame.energy.value_or(qQNaN()), frame.gradientNorm.value_or(qQNaN())});
        where.end = splitter.nextLineOffset();
        // The index grows with every frame, but with Keep::FirstFrame the positions of later
        // frames are discarded here.
        if (keep == Keep::EveryFrame || frames.frames.isEmpty())
            frames.frames.append(frame);
        expect = Expect::Count;
        return;
    }
    }
}

Result<Trajectory> readTrajectory(const QByteArray &bytes)
{
    TrajectoryReader reader;
    reader.readWhole(bytes);
    if (!reader.error().isEmpty())
        return reader.error();
    return reader.trajectory();
}
