#include "report_reader.h"

#include <algorithm>
#include <cmath>

// Lines are told apart by their first non-blank character and a literal after it,
// so that the many lines that carry nothing of interest cost a comparison or two.
// The literals and columns are those of xtb 6.5.1's reports.

namespace {

bool isDigit(char c)
{
    return unsigned(c - '0') < 10;
}

// The frequency list starts with the translations and rotations, printed as 0.00.
constexpr int maxZeroModes = 6;
constexpr double printedZero = 0.005;

// Fewest bytes of report per entry: an MD line is 62 bytes, a cycle's block of lines
// about 900.
constexpr int mdLineBytes = 60;
constexpr int cycleBytes = 400;

// Appends to a list that may grow by many entries in one feed: when it is full, room
// is made for as many as the feed could hold, and at least twice the room there
// was. A large report fed whole then fills one list instead of copying it into ever
// larger ones, whose copies and fresh pages cost more than reading the report.
template <typename T>
void appendGrowing(QVector<T> &list, const T &value, qsizetype feedSize, int bytesPerEntry)
{
    if (list.size() == list.capacity())
        list.reserve(int(std::max<qsizetype>(2 * qsizetype(list.capacity()),
                                             list.size() + feedSize / bytesPerEntry + 1)));
    list.append(value);
}

// "2026/12/14 at 11:59:15.678" as "2026/12/14 11:59:15.678".
QString runTime(LineScanner &line)
{
    const std::string_view date = line.word();
    line.skipWord("at");
    return decodedText(date) + QLatin1Char(' ') + decodedText(line.word());
}

// "0 d,  0 h,  0 min, 10.035 sec" in seconds.
std::optional<double> wallTimeSeconds(LineScanner &line)
{
    const std::optional<int> days = line.integer();
    if (!days || !line.skipWord("d,"))
        return std::nullopt;
    const std::optional<int> hours = line.integer();
    if (!hours || !line.skipWord("h,"))
        return std::nullopt;
    const std::optional<int> minutes = line.integer();
    if (!minutes || !line.skipWord("min,"))
        return std::nullopt;
    const std::optional<double> seconds = line.number();
    if (!seconds)
        return std::nullopt;
    return ((*days * 24.0 + *hours) * 60.0 + *minutes) * 60.0 + *seconds;
}

// The number after "key :" when the line goes on with it.
std::optional<double> numberAfterColon(LineScanner &line)
{
    return line.skipWord(":") ? line.number() : std::nullopt;
}

std::optional<int> integerAfterColon(LineScanner &line)
{
    return line.skipWord(":") ? line.integer() : std::nullopt;
}

} // namespace

void ReportReader::feed(const char *data, qsizetype size)
{
    feedSize = size;
    splitter.feed(data, size, [this](const char *begin, const char *end) { readLine(begin, end); });
}

void ReportReader::reset()
{
    current = ReportValues();
    splitter.reset();
    place = Place();
    ++resets;
}

void ReportReader::readLine(const char *begin, const char *end)
{
    ++current.lines;
    const char *first = begin;
    while (first != end && *first == ' ')
        ++first;
    if (first == end)
        return;
    const long indent = first - begin;
    const char c = *first;
    LineScanner line(first, end);

    if (place.inMessage) {
        if (readMessageLine(begin, end))
            return;
    }
    if (place.inMdTable && isDigit(c) && readMdStep(line))
        return;
    if (place.inThermoTable) {
        if (readThermoRow(line))
            return;
        place.inThermoTable = c == '-'; // dashes frame the rows
    }
    if (place.inOrbitalTable) {
        // Up to its "HL-Gap" line; a line of anything else amid it is passed on.
        if (readOrbitalRow(line, c))
            return;
        place.inOrbitalTable = !line.skip("HL-Gap");
    }
    if (place.electronDensityDipoleLines > 0) {
        --place.electronDensityDipoleLines;
        if (readElectronDensityDipole(line)) {
            place.electronDensityDipoleLines = 0;
            return;
        }
    }
    const bool solventLine = place.expectSolvent;
    place.expectSolvent = false;

    switch (c) {
    case '*':
        readStarLine(line);
        break;
    case '.':
        if (line.skip("... step ")) {
            // "... step 3 ...": a relaxed scan starts its third step.
            if (const std::optional<int> step = line.integer(); step && line.skipWord("..."))
                current.scanStep = step;
        } else if (line.skipPast(" CYCLE ")) {
            place.cycle = line.integer();
            place.cycleEnergy.reset();
        }
        break;
    case 'g':
        if (place.cycle && place.cycleEnergy && line.skip("gradient norm :")) {
            if (const std::optional<double> gradient = line.number()) {
                appendGrowing(current.cycles,
                              {*place.cycle, *place.cycleEnergy, *place.cycleChange, *gradient},
                              feedSize, cycleBytes);
                place.cycle.reset();
                place.cycleEnergy.reset();
            }
        }
        break;
    case ':':
        if (line.skip("::"))
            readSummaryLine(line);
        else if (line.skip(":"))
            readSetupLine(line);
        break;
    case '|':
        line.skip("|");
        readBoxLine(line);
        break;
    case 'p':
        if (line.skip("program call") && line.skipWord(":"))
            current.programCall = decodedText(line.rest());
        break;
    case 'S':
        if (solventLine && line.skip("Solvent "))
            current.solvent = decodedText(line.rest());
        break;
    case 'e':
        if (indent == 0 && line.skip("eigval :"))
            readFrequencies(line);
        break;
    case 'R':
        if (line.skip("RMS gradient") && line.skipPast("!! INCOMPLETELY"))
            current.hessianAtNonStationaryGeometry = true;
        break;
    case '[': {
        ReportMessage message;
        if (line.skip("[ERROR]"))
            message.kind = ReportMessage::Error;
        else if (line.skip("[WARNING]"))
            message.kind = ReportMessage::Warning;
        else
            break;
        message.headline = decodedText(line.rest());
        current.messages.append(message);
        place.inMessage = true;
        break;
    }
    case 'T':
        if (line.skip("T/K ")) {
            place.inThermoTable = true;
            current.thermoRows.clear();
        } else if (indent == 1 && place.inMdAverages)
            readMdAverageLine(line);
        break;
    case 'E':
        if (indent == 1 && place.inMdAverages)
            readMdAverageLine(line);
        break;
    case 'a':
        if (indent == 1 && line.skip("average properties")) {
            place.inMdTable = false;
            place.inMdAverages = true;
        }
        break;
    case 'n':
        if (indent == 1 && line.skip("normal exit of md()")) {
            current.mdFinished = true;
            place.inMdTable = false;
            place.inMdAverages = false;
        }
        break;
    case 't':
        if (indent == 1 && readMdSetupLine(line))
            break;
        if (line.skip("time (ps) "))
            place.inMdTable = true;
        break;
    case 'M':
        if (indent == 1 && line.skip("MD is unstable, emergency exit"))
            current.mdUnstable = true;
        else if (indent == 1)
            readMdSetupLine(line);
        break;
    case 'd':
        if (indent == 1 && readMdSetupLine(line))
            break;
        if (line.skip("dipole moment from electron density"))
            place.electronDensityDipoleLines = 2; // a line of axis names, then the numbers
        break;
    case 'm':
        if (indent == 1 && readMdSetupLine(line))
            break;
        if (line.skip("molecular dipole:"))
            place.expectDipole = true;
        else if (line.skip("molecular quadrupole"))
            place.expectDipole = false;
        break;
    case 'f':
        if (indent == 1 && line.skip("found ")) {
            const std::optional<int> count = line.integer();
            if (count && line.skipWord("significant imaginary"))
                current.significantImaginaryFrequencies = *count;
            break;
        }
        // "full:   x   y   z   total": the quadrupole's "full:" line has six numbers.
        if (place.expectDipole && line.skip("full:")) {
            double values[4];
            int count = 0;
            while (const std::optional<double> value = line.number()) {
                if (count < 4)
                    values[count] = *value;
                ++count;
            }
            line.skipBlanks();
            if (count == 4 && line.atEnd()) {
                current.dipoleVector = DipoleVector{values[0], values[1], values[2]};
                current.dipole = values[3];
                place.expectDipole = false;
            }
        }
        break;
    default:
        break;
    }
}

// Lines between "[ERROR]" or "[WARNING]" and the closing line of "#".
bool ReportReader::readMessageLine(const char *begin, const char *end)
{
    LineScanner line(begin, end);
    line.skipBlanks();
    const std::string_view text = line.rest();
    ReportMessage &message = current.messages.last();
    if (text.find_first_not_of('#') == std::string_view::npos) {
        message.complete = true;
        place.inMessage = false;
        return true;
    }
    if (text.front() == '[') { // a new block where this one lacks its end
        place.inMessage = false;
        return false;
    }
    // "-2- Could not setup defaults"
    if (text.size() > 2 && text.front() == '-' && isDigit(text[1])) {
        size_t at = 1;
        int level = 0;
        while (at < text.size() && isDigit(text[at]) && level < 1000)
            level = level * 10 + (text[at++] - '0');
        if (at < text.size() && text[at] == '-') {
            LineScanner cause(text.data() + at + 1, text.data() + text.size());
            const QString causeText = decodedText(cause.rest());
            message.causes.append(causeText);
            if (level == 1)
                message.rootCause = causeText;
            return true;
        }
    }
    std::string_view detail(begin, size_t(end - begin));
    while (!detail.empty() && (detail.back() == ' ' || detail.back() == '\t'))
        detail.remove_suffix(1);
    message.details.append(decodedText(detail));
    return true;
}

void ReportReader::readStarLine(LineScanner &line)
{
    if (line.skip("*** ")) {
        if (line.skip("GEOMETRY OPTIMIZATION CONVERGED AFTER"))
            current.convergedAfter = line.integer();
        else if (line.skip("FAILED TO CONVERGE GEOMETRY OPTIMIZATION IN"))
            current.failedToConvergeIn = line.integer();
        else if (line.skip("convergence criteria cannot be satisfied within"))
            current.sccFailedWithin = line.integer();
        return;
    }
    if (!line.skip("* "))
        return;
    if (line.skip("total energy")) {
        // " * total energy  :   -11.3914423 Eh     change       -0.4369838E-11 Eh"
        if (!place.cycle)
            return;
        const std::optional<double> energy = numberAfterColon(line);
        if (energy && line.skipWord("Eh") && line.skipWord("change")) {
            if (const std::optional<double> change = line.number()) {
                place.cycleEnergy = energy;
                place.cycleChange = change;
            }
        }
    } else if (line.skip("xtb version ")) {
        current.version = decodedText(line.word());
    } else if (line.skip("started run on ")) {
        current.startedAt = runTime(line);
    } else if (line.skip("finished run on ")) {
        current.finished = true;
        current.finishedAt = runTime(line);
    } else if (line.skip("wall-time:")) {
        // The first one is the whole run's; the ones after it are parts of it.
        if (!place.wallTimeSeen) {
            place.wallTimeSeen = true;
            current.wallTime = wallTimeSeconds(line);
        }
    } else if (line.skip("Orbital Energies and Occupations")) {
        // A later printout replaces an earlier one: its values are the last geometry's.
        current.orbitals.clear();
        current.homo.reset();
        current.lumo.reset();
        place.inOrbitalTable = true;
    } else if (line.skip("Solvation model:")) {
        current.solvationModel = decodedText(line.word());
        place.expectSolvent = true;
    }
}

// "::" lines of the SUMMARY and THERMODYNAMIC blocks.
void ReportReader::readSummaryLine(LineScanner &line)
{
    line.skipBlanks();
    if (line.skip("total energy "))
        current.totalEnergy = line.number();
    else if (line.skip("gradient norm "))
        current.gradientNorm = line.number();
    else if (line.skip("HOMO-LUMO gap "))
        current.homoLumoGap = line.number();
    else if (line.skip("total charge "))
        current.totalCharge = line.number();
    else if (line.skip("-> Gsolv ")) {
        // GFN0-xTB prints a Gsolv of 0 without any solvation.
        if (!current.solvationModel.isEmpty())
            current.gsolv = line.number();
    } else if (line.skip("zero point energy "))
        current.zeroPointEnergy = line.number();
    else if (line.skip("total free energy "))
        current.totalFreeEnergy = line.number();
}

// ":" lines of the SETUP blocks.
void ReportReader::readSetupLine(LineScanner &line)
{
    line.skipBlanks();
    if (line.skip("# electrons ")) {
        current.electrons = line.integer();
    } else if (line.skip("restarted? ")) {
        const std::string_view value = line.word();
        if (value == "true" || value == "false")
            current.restarted = value == "true";
    } else if (line.skip("optimization level ")) {
        current.optimizationLevel = decodedText(line.word());
    } else if (line.skip("max. optcycles ")) {
        current.maxOptimizationCycles = line.integer();
    }
}

// The final box ("| TOTAL ENERGY   -5.070544374391 Eh   |") and the method's banner.
void ReportReader::readBoxLine(LineScanner &line)
{
    line.skipBlanks();
    if (line.skip("TOTAL ENERGY "))
        current.totalEnergy = line.number();
    else if (line.skip("TOTAL ENTHALPY "))
        current.totalEnthalpy = line.number();
    else if (line.skip("TOTAL FREE ENERGY "))
        current.totalFreeEnergy = line.number();
    else if (line.skip("GRADIENT NORM "))
        current.gradientNorm = line.number();
    else if (line.skip("HOMO-LUMO GAP "))
        current.homoLumoGap = line.number();
    else if (line.skip("G F N")) {
        // "G F N 2 - x T B |" or "G F N - F F |" without the blanks.
        QString method = QStringLiteral("GFN");
        for (const char c : line.rest())
            if (c != ' ' && c != '|')
                method += QLatin1Char(c);
        current.method = method;
    }
}

// The set-up printed before a dynamics, one blank in: " MD time /ps        :    2.00".
// False for other lines.
bool ReportReader::readMdSetupLine(LineScanner &line)
{
    MdSetup &md = current.md;
    if (line.skip("MD time /ps "))
        md.time = numberAfterColon(line);
    else if (line.skip("dt /fs "))
        md.timeStep = numberAfterColon(line);
    else if (line.skip("temperature /K "))
        md.temperature = numberAfterColon(line);
    else if (line.skip("max steps "))
        md.maxSteps = integerAfterColon(line);
    else if (line.skip("dumpstep(trj) /fs "))
        md.dumpStep = numberAfterColon(line);
    else
        return false;
    return true;
}

// " Epot               :  -11.373048175739545", after "average properties".
void ReportReader::readMdAverageLine(LineScanner &line)
{
    MdAverages &averages = current.mdAverages;
    if (line.skip("Epot (accurate SCC)"))
        averages.epotAccurateScc = numberAfterColon(line);
    else if (line.skip("Epot "))
        averages.epot = numberAfterColon(line);
    else if (line.skip("Ekin "))
        averages.ekin = numberAfterColon(line);
    else if (line.skip("Etot "))
        averages.etot = numberAfterColon(line);
    else if (line.skip("T "))
        averages.temperature = numberAfterColon(line);
}

// "    200    0.40    -11.32702   0.0110  308.  366.   -11.37435"
bool ReportReader::readMdStep(LineScanner line)
{
    MdStep step;
    const std::optional<int> number = line.integer();
    if (!number)
        return false;
    step.step = *number;
    double *const columns[] = {&step.time,        &step.meanEpot, &step.ekin, &step.meanTemperature,
                               &step.temperature, &step.etot};
    for (double *column : columns) {
        const std::optional<double> value = line.number();
        if (!value)
            return false;
        *column = *value;
    }
    line.skipBlanks();
    if (!line.atEnd())
        return false;
    appendGrowing(current.mdSteps, step, feedSize, mdLineBytes);
    return true;
}

// "    298.15    0.378102E-02    0.239061E-01    0.213990E-01    0.250710E-02":
// T, H(0)-H(T)+PV, H(T), T*S, G(T). With several temperatures the last row ends with
// "(used)".
bool ReportReader::readThermoRow(LineScanner line)
{
    ThermoRow row;
    double *const columns[] = {&row.temperature, &row.thermalEnthalpy, &row.enthalpy,
                               &row.entropyTerm, &row.freeEnergy};
    for (double *column : columns) {
        const std::optional<double> value = line.number();
        if (!value)
            return false;
        *column = *value;
    }
    row.used = line.skipWord("(used)");
    line.skipBlanks();
    if (!line.atEnd())
        return false;
    current.thermoRows.append(row);
    current.thermoTemperature = row.temperature;
    return true;
}

// The table after "* Orbital Energies and Occupations", up to its "HL-Gap" line:
//          #    Occupation            Energy/Eh            Energy/eV
//       -------------------------------------------------------------
//         10        2.0000           -0.4112309             -11.1902 (HOMO)
//        ...           ...                  ...                  ...
//         11                          0.0626126               1.7038 (LUMO)
// True for a row of an orbital, which it takes; the header, the dashes and the "..."
// rows are passed on as any other line.
bool ReportReader::readOrbitalRow(LineScanner line, char first)
{
    if (!isDigit(first))
        return false;
    const std::optional<int> number = line.integer();
    if (!number)
        return false;
    double values[3];
    int count = 0;
    while (count < 3) {
        const std::optional<double> value = line.number();
        if (!value)
            break;
        values[count++] = *value;
    }
    if (count < 2)
        return false;
    const std::string_view mark = line.rest();
    if (mark == "(HOMO)")
        current.homo = number;
    else if (mark == "(LUMO)")
        current.lumo = number;
    else if (!mark.empty())
        return false;
    OrbitalEnergy orbital;
    orbital.number = *number;
    if (count == 3)
        orbital.occupation = values[0];
    orbital.energy = values[count - 1];
    current.orbitals.append(orbital);
    return true;
}

// "  -0.0000   0.0000  -1.1172  total (Debye):    2.840"
bool ReportReader::readElectronDensityDipole(LineScanner line)
{
    DipoleVector vector;
    for (double *axis : {&vector.x, &vector.y, &vector.z}) {
        const std::optional<double> value = line.number();
        if (!value)
            return false;
        *axis = *value;
    }
    if (!line.skipWord("total") || !line.skipWord("(Debye):"))
        return false;
    const std::optional<double> total = line.number();
    if (!total)
        return false;
    current.dipole = total;
    current.dipoleVector = vector;
    return true;
}

// "eigval :     -207.95   309.01   420.82 ...": xtb prints the list twice, in lines
// of six; each list replaces the one before.
void ReportReader::readFrequencies(LineScanner &line)
{
    if (place.lastFrequencyLine != current.lines - 1) {
        current.frequencies.clear();
        current.imaginaryFrequencies = 0;
        place.zeroModesDropped = 0;
    }
    place.lastFrequencyLine = current.lines;
    while (const std::optional<double> value = line.number()) {
        if (current.frequencies.isEmpty() && place.zeroModesDropped < maxZeroModes &&
            std::fabs(*value) < printedZero) {
            ++place.zeroModesDropped;
            continue;
        }
        current.frequencies.append(*value);
        if (*value < 0)
            ++current.imaginaryFrequencies;
    }
}
