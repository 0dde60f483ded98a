/*
 * Turns the bytes of a structure file into a Molecule with positions in ångström, or into a
 * message saying what did not read. readStructure() picks the reader from the first byte that is
 * not blank, then hands it the whole text from the start. The XYZ side leaves parsing to
 * TrajectoryReader and takes the first frame; the coord side walks the lines itself, with its
 * state in locals that the line callback changes. No state outlives a call.
 */
#include "structure_files.h"

#include "element_table.h"
#include "text_scan.h"
#include "trajectory_reader.h"

namespace {

// The lines of a whole text, the last one without its line feed included.
template <typename OnLine> void forEachLine(const QByteArray &bytes, OnLine &&onLine)
{
    LineSplitter splitter;
    splitter.feed(bytes.constData(), bytes.size(), onLine);
    splitter.finish(onLine);
}

std::string_view firstWord(const char *begin, const char *end)
{
    LineScanner line(begin, end);
    return line.word();
}

} // namespace

Result<Molecule> readXyz(const QByteArray &bytes)
{
    TrajectoryReader reader(TrajectoryReader::Keep::FirstFrame);
    reader.readWhole(bytes);
    // Has to come before first() below, which needs a frame to be there.
    if (!reader.error().isEmpty())
        return reader.error();
    const Trajectory &trajectory = reader.trajectory();
    return Molecule{trajectory.atomicNumbers, trajectory.frames.first().positions,
                    reader.firstComment()};
}

Result<Molecule> readTurbomoleCoord(const QByteArray &bytes)
{
    Molecule molecule;
    QString fault;
    qint64 lineNumber = 0;
    bool inCoord = false;
    bool coordSeen = false;
    double scale = bohrInAngstrom;
    forEachLine(bytes, [&](const char *begin, const char *end) {
        ++lineNumber;
        // The callback cannot stop the splitter, so after a fault the remaining lines run through
        // here unread and the first fault is the one reported.
        if (!fault.isEmpty())
            return;
        const std::string_view word = firstWord(begin, end);
        // A "$" in the first column closes the open group, whatever its name, so "$end" needs no
        // case of its own.
        if (begin != end && *begin == '$') {
            inCoord = false;
            if (word != "$coord")
                return;
            if (coordSeen) {
                fault = QStringLiteral("line %1: a second $coord group").arg(lineNumber);
                return;
            }
            const std::string_view options(begin, size_t(end - begin));
            if (options.find(" frac") != std::string_view::npos) {
                fault = QStringLiteral("line %1: fractional coordinates need a periodic cell, "
                                       "which a molecule has not")
                            .arg(lineNumber);
                return;
            }
            // Set before any row is read: an x of 2.0 stays 2.0 under "$coord angs" and becomes
            // 1.058354 under a plain "$coord".
            scale = options.find(" angs") != std::string_view::npos ? 1.0 : bohrInAngstrom;
            inCoord = coordSeen = true;
            return;
        }
        if (!inCoord)
            return;
        LineScanner line(begin, end);
        // Each number is tried only if the one before it read, so testing z covers all three. A
        // blank line inside the group fails here too.
        const std::optional<double> x = line.number();
        const std::optional<double> y = x ? line.number() : std::nullopt;
        const std::optional<double> z = y ? line.number() : std::nullopt;
        const std::string_view symbol = line.word();
        if (!z || symbol.empty()) {
            fault = QStringLiteral("line %1: expected x y z and an element, found %2")
                        .arg(lineNumber)
                        .arg(quotedForMessage(std::string_view(begin, size_t(end - begin))));
            return;
        }
        const int number = atomicNumber(symbol);
        if (number == 0) {
            fault = QStringLiteral("line %1: %2 is not an element")
                        .arg(lineNumber)
                        .arg(quotedForMessage(symbol));
            return;
        }
        // Both lists grow together, after every check has passed, so one index means the same atom
        // in both.
        molecule.atomicNumbers.append(number);
        molecule.positions.append({*x * scale, *y * scale, *z * scale});
    });
    if (!fault.isEmpty())
        return fault;
    if (!coordSeen)
        return QStringLiteral("no $coord group: not a Turbomole coord file");
    if (molecule.atomicNumbers.isEmpty())
        return QStringLiteral("the $coord group holds no atoms");
    return molecule;
}

Result<Molecule> readStructure(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '$' ? readTurbomoleCoord(bytes) : readXyz(bytes);
    }
    return readXyz(bytes); // says that there are no atoms
}
