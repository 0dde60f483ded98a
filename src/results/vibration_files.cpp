/*
 * Reads two text outputs of a frequency job into plain values, each in a single pass over its
 * lines. Both readers hand readLines a function that is called per line, keeps its place in local
 * state and returns an empty string to go on or a message for a fault. What no single line can
 * show, such as a missing section or a text cut off in the middle, is judged from the state left
 * after the last line. The modes of g98.out depend on the geometry read before them, since its
 * atoms say how many displacement rows a group has and which elements they name.
 */
#include "vibration_files.h"

#include "text_scan.h"

namespace {

// The numbers after "--" on a line such as " Frequencies --  -207.9481   309.0137".
QVector<double> numbersAfterDashes(LineScanner &line)
{
    // Stays empty when the line has no "--"; the callers treat that as a fault wherever they need
    // values.
    QVector<double> values;
    if (!line.skipPast("--"))
        return values;
    while (const std::optional<double> value = line.number())
        values.append(*value);
    return values;
}

} // namespace

Result<QVector<SpectrumLine>> readVibSpectrum(const QByteArray &bytes)
{
    QVector<SpectrumLine> lines;
    // Lines before the group's header and after its "$end" are passed over unread.
    enum { Before, Inside, Done } place = Before;
    const QString fault = readLines(bytes, [&](qint64 number, const char *begin, const char *end) {
        LineScanner line(begin, end);
        if (place == Done)
            return QString();
        if (place == Before) {
            if (line.skip("$vibrational spectrum"))
                place = Inside;
            return QString();
        }
        line.skipBlanks();
        if (line.atEnd() || line.skip("#"))
            return QString();
        if (line.skip("$end")) {
            place = Done;
            return QString();
        }
        SpectrumLine row;
        const std::optional<int> mode = line.integer();
        std::optional<double> wavenumber = mode ? line.number() : std::nullopt;
        // A word that is no number after the mode is the symmetry. In "7 a -207.95 0.33978 YES
        // YES" the first try stops at "a", which becomes the symmetry, and the second reads
        // -207.95. In a row without a symmetry the first try already gives the wavenumber.
        if (mode && !wavenumber) {
            row.symmetry = decodedText(line.word());
            wavenumber = line.number();
        }
        const std::optional<double> intensity = wavenumber ? line.number() : std::nullopt;
        const std::string_view ir = line.word();
        const std::string_view raman = line.word();
        // A set intensity implies a mode and a wavenumber, because each is read only after the one
        // before it; the values below can therefore be dereferenced.
        if (!intensity || ir.empty() || raman.empty())
            return lineFault(number, "a mode (number, symmetry, wavenumber, intensity, IR, Raman)",
                             begin, end);
        row.mode = *mode;
        row.wavenumber = *wavenumber;
        row.irIntensity = *intensity;
        // Only the exact word "YES" counts as active; any other word is accepted and means
        // inactive.
        row.irActive = ir == "YES";
        row.ramanActive = raman == "YES";
        lines.append(row);
        return QString();
    });
    if (!fault.isEmpty())
        return fault;
    if (place == Before)
        return QStringLiteral("no $vibrational spectrum group");
    if (place == Inside)
        return QStringLiteral("the text ends before the $end of the spectrum");
    return lines;
}

Result<VibrationalModes> readG98Modes(const QByteArray &bytes)
{
    VibrationalModes result;
    Molecule &molecule = result.molecule;
    // Where the reading is: looking for the geometry; in its table (counting the
    // dashed lines around it); then among the groups of up to three modes, each a
    // header, "Frequencies --" and more rows, and one displacement row per atom.
    enum { Start, Orientation, Modes } place = Start;
    int dashedLines = 0;
    QVector<NormalMode> group;
    int displacementRows = -1; // rows of the group read; -1 before "Atom AN"
    const QString fault = readLines(bytes, [&](qint64 number, const char *begin, const char *end) {
        LineScanner line(begin, end);
        line.skipBlanks();
        switch (place) {
        case Start:
            if (line.skip("Standard orientation:"))
                place = Orientation;
            return QString();
        case Orientation: {
            // Two dashed lines enclose the table's headings and a third closes its rows, so atoms
            // are read only while the count is 2.
            if (line.skip("---")) {
                if (++dashedLines == 3)
                    place = Modes;
                return QString();
            }
            if (dashedLines != 2)
                return QString();
            // "    1          8             0        0.000000    0.000000    0.117300"
            const std::optional<int> center = line.integer();
            const std::optional<int> element = center ? line.integer() : std::nullopt;
            const std::optional<int> type = element ? line.integer() : std::nullopt;
            const std::optional<double> x = type ? line.number() : std::nullopt;
            const std::optional<double> y = x ? line.number() : std::nullopt;
            const std::optional<double> z = y ? line.number() : std::nullopt;
            // Center numbers must run 1, 2, 3 without a gap: with two atoms stored, the next row
            // has to say 3.
            if (!z || *center != molecule.atomicNumbers.size() + 1)
                return lineFault(number, "an atom of the standard orientation", begin, end);
            molecule.atomicNumbers.append(*element);
            molecule.positions.append({*x, *y, *z});
            return QString();
        }
        case Modes:
            break;
        }
        // From 0 up, the counter is also the index of the atom whose row comes next. Until the
        // last atom is done, every line must be such a row, so even a blank one is a fault.
        if (displacementRows >= 0) {
            // "   2   1    -0.00  -0.41  -0.54     0.00   0.54  -0.42 ..."
            const int atom = displacementRows;
            const std::optional<int> index = line.integer();
            const std::optional<int> element = index ? line.integer() : std::nullopt;
            if (!element || *index != atom + 1 || *element != molecule.atomicNumbers[atom])
                return lineFault(number, "the displacements of the next atom", begin, end);
            // A row holds x y z for each mode from left to right: a group of three modes needs
            // nine numbers.
            for (NormalMode &mode : group) {
                const std::optional<double> x = line.number();
                const std::optional<double> y = x ? line.number() : std::nullopt;
                const std::optional<double> z = y ? line.number() : std::nullopt;
                if (!z)
                    return lineFault(number, "x y z for every mode of the group", begin, end);
                mode.displacements.append({*x, *y, *z});
            }
            // The last atom's row completes the group. With three atoms the counter goes 0, 1, 2
            // and at 3 the modes move to the result. Clearing the group matters, as a group that
            // is not empty later counts as unfinished.
            if (++displacementRows == molecule.atomicNumbers.size()) {
                result.modes += group;
                group.clear();
                displacementRows = -1;
            }
            return QString();
        }
        if (line.skip("Frequencies")) {
            // Modes still in the group here had their wavenumbers read but not their
            // displacements.
            if (!group.isEmpty())
                return lineFault(number, "the displacements of the modes before", begin, end);
            for (const double wavenumber : numbersAfterDashes(line))
                group.append({wavenumber, std::nullopt, {}});
            if (group.isEmpty())
                return lineFault(number, "wavenumbers", begin, end);
        } else if (line.skip("IR Inten")) {
            const QVector<double> intensities = numbersAfterDashes(line);
            // This also catches intensities that come before any wavenumbers, when the group is
            // empty.
            if (intensities.size() != group.size())
                return lineFault(number, "one IR intensity per mode", begin, end);
            for (int i = 0; i < group.size(); ++i)
                group[i].irIntensity = intensities[i];
        } else if (line.skip("Atom AN")) {
            if (group.isEmpty())
                return lineFault(number, "wavenumbers before the displacements", begin, end);
            // The row that follows looks up its atom by index, so there has to be at least one.
            if (molecule.atomicNumbers.isEmpty())
                return QStringLiteral("the standard orientation holds no atoms");
            displacementRows = 0;
        }
        return QString();
    });
    if (!fault.isEmpty())
        return fault;
    if (place != Modes)
        return QStringLiteral("no standard orientation: not a g98.out of normal modes");
    if (molecule.atomicNumbers.isEmpty())
        return QStringLiteral("the standard orientation holds no atoms");
    // With three modes stored and three more in the group, the message names the modes 4 to 6.
    if (!group.isEmpty())
        return QStringLiteral("the text ends inside the modes %1 to %2")
            .arg(result.modes.size() + 1)
            .arg(result.modes.size() + group.size());
    if (result.modes.isEmpty())
        return QStringLiteral("no normal modes");
    return result;
}
