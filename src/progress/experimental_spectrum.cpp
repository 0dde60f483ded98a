/*
 * Turns the bytes of a JCAMP-DX or CSV file into a list of points scaled for drawing. Bytes enter
 * through feed(), which cuts them into lines; the first line that isn't blank settles the format,
 * and each line then goes to the CSV or the JCAMP-DX branch, both of which end in addPoint(). A
 * fault, the end of the table or the point limit makes done() true, after which further lines are
 * ignored. finish() comes last and once: it handles the remaining line, checks the whole, converts
 * transmittance, sorts and scales. The two functions at the end differ only in where the bytes
 * come from.
 */
#include "experimental_spectrum.h"

#include "common/regular_file.h"
#include "results/text_scan.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

// A file that has not begun its data by then is not a spectrum.
constexpr qint64 largestBeforeData = qint64(16) << 20;
// A transmittance of 0, or below it from noise, would be an infinite absorbance: it
// is drawn as this, 4 absorbance units, beyond what a spectrometer measures.
constexpr double smallestTransmittance = 1e-4;
// Transmittances above this are percent.
constexpr double largestFraction = 1.5;
// No file holds more points than this (a point takes two bytes at least).
constexpr double largestPointCount = 1e18;
// A longer field is no number of a spectrum.
constexpr size_t longestNumber = 64;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A text shorter than `start` is no match: substr() stops at the end of the text, so the
// comparison simply fails.
bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// Upper case, without the characters left out: JCAMP-DX compares labels without
// blanks, dashes, slashes and underscores, and units without blanks.
QByteArray normalised(std::string_view text, std::string_view leftOut)
{
    QByteArray result;
    // The cast matters: toupper() is undefined for a negative char, which a byte above 127 can be.
    for (const char c : text)
        if (leftOut.find(c) == std::string_view::npos)
            result += char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The number the whole field is, with a decimal comma where `decimalComma`.
std::optional<double> numberIn(std::string_view field, bool decimalComma)
{
    field = trimmed(field);
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    // This also keeps the copy below within its fixed buffer.
    if (field.empty() || field.size() > longestNumber)
        return std::nullopt;
    char text[longestNumber];
    std::copy(field.begin(), field.end(), text);
    if (decimalComma)
        std::replace(text, text + field.size(), ',', '.');
    LineScanner scan(text, text + field.size());
    const std::optional<double> value = scan.number();
    if (!value || !scan.atEnd() || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The first two fields of a CSV line, split at `separator` (' ' for runs of blanks).
std::pair<std::string_view, std::string_view> firstTwoFields(std::string_view line, char separator)
{
    std::string_view fields[2];
    for (std::string_view &field : fields) {
        // Trimming again in each round makes a run of blanks one separator: after "4000" is taken
        // from "4000   0.12", the blanks still in front of "0.12" would otherwise give an empty
        // second field.
        if (separator == ' ')
            line = trimmed(line);
        const size_t end = separator == ' ' ? line.find_first_of(" \t") : line.find(separator);
        field = line.substr(0, end);
        // Without a separator nothing remains, so the second field comes out empty and numberIn()
        // refuses it.
        line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
    }
    return {fields[0], fields[1]};
}

// Holds the state of one file from its first byte to its result, so a reader serves a single file.
// Lines may arrive split over any number of feed() calls.
class SpectrumReader
{
  public:
    // Takes the next bytes of the file; false once the rest cannot change the answer.
    bool feed(const char *data, qsizetype size);
    // To be called once, after the last feed(); it moves the points out of the reader.
    Result<ExperimentalSpectrum> finish();

  private:
    enum class Format { Unknown, Csv, Jcamp };
    enum class XUnit { Wavenumber, Micrometre, Nanometre };

    bool done() const { return !fault.isEmpty() || dataEnded || cut; }
    void takeLine(std::string_view line);
    void takeCsvLine(std::string_view line);
    void takeCsvHeader(std::string_view line);
    void takeJcampLine(std::string_view line);
    void takeJcampLabel(const QByteArray &name, std::string_view value);
    void startJcampData();
    void takeAffnLine(std::string_view line);
    void takeAffnNumber(std::string_view number, bool &lineX);
    void addPoint(double x, double y);
    void failAtLine(const QString &what);

    Format format = Format::Unknown;
    LineSplitter splitter;
    qint64 fed = 0;
    // Empty as long as nothing is wrong; finish() returns it before it looks at anything else.
    QString fault;
    bool dataBegun = false;
    bool dataEnded = false;
    // Set by the first point beyond maxExperimentalPoints, so a file with exactly that many is not
    // cut.
    bool cut = false;
    QVector<QPointF> points;
    bool transmittance = false;
    bool percent = false;

    // JCAMP-DX: the labels of the block so far, and what its ##XYDATA= needs of them.
    QHash<QByteArray, QByteArray> labels;
    double firstX = 0;
    double deltaX = 0;
    double yFactor = 1;
    // Stays at Wavenumber for a CSV, whose x values addPoint() therefore takes as they are.
    XUnit xUnit = XUnit::Wavenumber;
    qint64 yCount = 0; // values of the table so far, missing ones ("?") included
    // Stays empty without an ##NPOINTS= label, and finish() then has no count to compare.
    std::optional<qint64> declaredPoints;
};

bool SpectrumReader::feed(const char *data, qsizetype size)
{
    splitter.feed(data, size, [this](const char *begin, const char *end) {
        // One piece can hold many lines after the one that ended the reading, so each is checked
        // here and not just the piece.
        if (!done())
            takeLine(std::string_view(begin, size_t(end - begin)));
    });
    fed += size;
    // Checked after the lines of the piece are taken, so data that begins within this very piece
    // still counts. The shift by 20 below turns the limit back into 16 for the message.
    if (!dataBegun && fault.isEmpty() && fed > largestBeforeData)
        fault = QStringLiteral("no spectrum data in its first %1 MB").arg(largestBeforeData >> 20);
    return !done();
}

void SpectrumReader::failAtLine(const QString &what)
{
    fault = QStringLiteral("line %1: %2").arg(splitter.lineCount()).arg(what);
}

void SpectrumReader::takeLine(std::string_view line)
{
    if (format == Format::Unknown) {
        const std::string_view text = trimmed(line);
        if (text.empty())
            return;
        format = startsWith(text, "##") ? Format::Jcamp : Format::Csv;
    }
    if (format == Format::Csv)
        takeCsvLine(line);
    else
        takeJcampLine(line);
}

void SpectrumReader::takeCsvLine(std::string_view line)
{
    const std::string_view text = trimmed(line);
    // Before the data a "#" line is not skipped: it goes to takeCsvHeader(), so "# wavenumber, %T"
    // still marks the file as transmittance.
    if (text.empty() || (dataBegun && text.front() == '#'))
        return;
    // Semicolons are looked for first because the commas beside them are decimal ones:
    // "4000,5;0,12" gives 4000.5 and 0.12, while "4000.5,0.12" is split at its comma. The choice
    // is made anew for each line.
    const bool semicolons = text.find(';') != std::string_view::npos;
    const char separator = semicolons                                  ? ';'
                           : text.find(',') != std::string_view::npos  ? ','
                           : text.find('\t') != std::string_view::npos ? '\t'
                                                                       : ' ';
    const auto [first, second] = firstTwoFields(text, separator);
    const std::optional<double> x = numberIn(first, semicolons);
    const std::optional<double> y = numberIn(second, semicolons);
    if (x && y) {
        dataBegun = true;
        addPoint(*x, *y);
    } else if (!dataBegun) {
        // Until the first line of two numbers, whatever doesn't parse counts as a header.
        takeCsvHeader(text);
    } else {
        failAtLine(QStringLiteral("expected a wavenumber and an intensity, found %1")
                       .arg(quotedForMessage(text)));
    }
}

// Called for each header line in turn. It only sets flags and never clears them, so a later line
// without a unit leaves what an earlier one said.
void SpectrumReader::takeCsvHeader(std::string_view line)
{
    const QByteArray header = normalised(line, "");
    if (header.contains("%T")) {
        transmittance = true;
        percent = true;
    } else if (header.contains("TRANSMITTANCE")) {
        transmittance = true;
        percent = percent || header.contains('%') || header.contains("PERCENT");
    }
}

void SpectrumReader::takeJcampLine(std::string_view line)
{
    // "$$" starts a comment in JCAMP-DX. Without one, find() gives npos and substr() keeps the
    // whole line.
    line = trimmed(line.substr(0, line.find("$$")));
    if (line.empty())
        return;
    if (!startsWith(line, "##")) {
        // Before the table: the rest of a label's value of several lines.
        if (dataBegun)
            takeAffnLine(line);
        return;
    }
    // The first label after the table ends the reading, so of a file with several blocks only the
    // first table is taken.
    if (dataBegun) {
        dataEnded = true;
        return;
    }
    const size_t equals = line.find('=');
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : trimmed(line.substr(equals + 1));
    // The name lies between "##" and "=", so "##First X=4000" is stored as FIRSTX. Without "=",
    // the count wraps to a huge value and substr() takes the rest of the line as the name.
    takeJcampLabel(normalised(line.substr(2, equals - 2), " -/_"), value);
}

void SpectrumReader::takeJcampLabel(const QByteArray &name, std::string_view value)
{
    // A block of a file of several starts with its title; one without a table ends
    // before the next.
    if (name == "TITLE" || name == "END") {
        // Otherwise a FIRSTX or YFACTOR of an earlier block could be applied to the table of a
        // later one.
        labels.clear();
        return;
    }
    if (name != "XYDATA") {
        labels.insert(name, QByteArray(value.data(), int(value.size())));
        return;
    }
    if (normalised(value, " ") != "(X++(Y..Y))") {
        failAtLine(QStringLiteral("##XYDATA=%1 is not read: only (X++(Y..Y)) is")
                       .arg(quotedForMessage(value)));
        return;
    }
    startJcampData();
}

void SpectrumReader::startJcampData()
{
    // nullopt for a label not given; a fault for one that is no number.
    const auto numberLabel = [this](const char *name) -> std::optional<double> {
        const auto found = labels.constFind(name);
        if (found == labels.constEnd())
            return std::nullopt;
        const std::optional<double> value =
            numberIn(std::string_view(found->constData(), size_t(found->size())), false);
        // All five labels are looked up before the fault is checked, so this keeps the message
        // about the first bad one.
        if (!value && fault.isEmpty())
            failAtLine(QStringLiteral("##%1=%2 is not a number")
                           .arg(QLatin1String(name), quotedForMessage(found->toStdString())));
        return value;
    };
    const std::optional<double> first = numberLabel("FIRSTX");
    const std::optional<double> last = numberLabel("LASTX");
    const std::optional<double> count = numberLabel("NPOINTS");
    const std::optional<double> delta = numberLabel("DELTAX");
    const std::optional<double> factor = numberLabel("YFACTOR");
    if (!fault.isEmpty())
        return;
    if (!first) {
        failAtLine(QStringLiteral("no ##FIRSTX= before ##XYDATA="));
        return;
    }
    firstX = *first;
    // The upper bound keeps the conversion to qint64 below within range.
    if (count && !(*count >= 0 && *count <= largestPointCount)) {
        failAtLine(QStringLiteral("##NPOINTS=%1 is not a number of points").arg(*count));
        return;
    }
    if (count)
        declaredPoints = qint64(*count);
    // The step from both ends is preferred to ##DELTAX=: 4000 to 400 in 1801 points gives -3600 /
    // 1800 = -2. It needs more than one point, or it would divide by zero.
    if (last && count && *count > 1)
        deltaX = (*last - *first) / (*count - 1);
    else if (delta)
        deltaX = *delta;
    else {
        failAtLine(QStringLiteral("no ##LASTX= and ##NPOINTS=, nor ##DELTAX=, before ##XYDATA="));
        return;
    }
    yFactor = factor.value_or(1);

    // A missing label reads as an empty value, which counts as wavenumbers.
    const QByteArray xUnits = normalised(labels.value("XUNITS").toStdString(), " ");
    if (xUnits.isEmpty() || xUnits == "1/CM" || xUnits == "CM-1" || xUnits == "CM^-1" ||
        xUnits.startsWith("WAVENUMBER"))
        xUnit = XUnit::Wavenumber;
    else if (xUnits == "MICROMETERS" || xUnits == "MICROMETER" || xUnits == "MICRONS" ||
             xUnits == "UM")
        xUnit = XUnit::Micrometre;
    else if (xUnits == "NANOMETERS" || xUnits == "NANOMETER" || xUnits == "NM")
        xUnit = XUnit::Nanometre;
    else {
        failAtLine(QStringLiteral("##XUNITS=%1 is neither a wavenumber nor a wavelength")
                       .arg(QString::fromLatin1(labels.value("XUNITS"))));
        return;
    }
    const QByteArray yUnits = normalised(labels.value("YUNITS").toStdString(), " ");
    transmittance = yUnits.contains("TRANSMITTANCE");
    percent = yUnits.contains('%') || yUnits.contains("PERCENT");
    // Set last, once every label has been accepted: from here on takeJcampLine() sends lines
    // without "##" to the table.
    dataBegun = true;
}

// "4000.0 0.012 0.013,0.015 ?" or, packed, "4000.0+12+13-2": the line's own X, which
// the table's FIRSTX and DELTAX give more exactly, then its Y values.
void SpectrumReader::takeAffnLine(std::string_view line)
{
    // True until the first number or "?" of the line has been passed.
    bool lineX = true;
    size_t start = std::string_view::npos;
    // Ends the number being collected, if there is one, at `end`; `start` is npos between numbers.
    const auto flush = [&](size_t end) {
        if (start != std::string_view::npos)
            takeAffnNumber(line.substr(start, end - start), lineX);
        start = std::string_view::npos;
    };
    for (size_t i = 0; i < line.size() && fault.isEmpty() && !cut; ++i) {
        const char c = line[i];
        const bool inNumber = start != std::string_view::npos;
        if (isBlank(c) || c == ',' || c == ';') {
            flush(i);
        } else if (c == '+' || c == '-') {
            const char before = i > 0 ? line[i - 1] : ' ';
            // A sign after an E belongs to the exponent, as in "1E-3". Any other sign ends the
            // number before it and starts the next: "4000.0+12-2" gives 4000.0, +12 and -2.
            if (before != 'E' && before != 'e') {
                flush(i);
                start = i;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            if (!inNumber)
                start = i;
        } else if ((c == 'E' || c == 'e') && inNumber) {
        } else if (c == '?') {
            flush(i);
            // A missing value still takes its place: with FIRSTX 4000 and a step of -2, the line
            // "4000 ? 0.5" puts 0.5 at 3998. A "?" in first place stands for the line's X and
            // isn't counted.
            if (!lineX)
                ++yCount;
            lineX = false;
        } else {
            failAtLine(QStringLiteral("compressed JCAMP-DX data (SQZ, DIF or DUP), which is not "
                                      "read: save the spectrum as AFFN or as CSV"));
        }
    }
    // The last number of a line has no separator after it to end it.
    if (fault.isEmpty() && !cut)
        flush(line.size());
}

void SpectrumReader::takeAffnNumber(std::string_view number, bool &lineX)
{
    const std::optional<double> value = numberIn(number, false);
    if (!value) {
        failAtLine(QStringLiteral("expected a number, found %1").arg(quotedForMessage(number)));
        return;
    }
    if (lineX) {
        lineX = false;
        return;
    }
    // Each x is worked out from its index and not by adding the step again and again, so rounding
    // errors don't build up. The index advances even where addPoint() drops the point, which keeps
    // the later ones in place.
    addPoint(firstX + double(yCount++) * deltaX, *value * yFactor);
}

void SpectrumReader::addPoint(double x, double y)
{
    if (points.size() == maxExperimentalPoints) {
        cut = true;
        return;
    }
    if (xUnit != XUnit::Wavenumber) {
        // A wavelength of 0 or less has no wavenumber.
        if (x <= 0)
            return;
        // 1 cm is 10⁴ µm or 10⁷ nm, so 10 µm becomes 1000 cm⁻¹ and 2500 nm becomes 4000 cm⁻¹.
        x = (xUnit == XUnit::Micrometre ? 1e4 : 1e7) / x;
    }
    // Finite numbers can still overflow when multiplied by YFACTOR or when a tiny wavelength is
    // inverted.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        failAtLine(QStringLiteral("a value out of range"));
        return;
    }
    points.append(QPointF(x, y));
}

Result<ExperimentalSpectrum> SpectrumReader::finish()
{
    splitter.finish([this](const char *begin, const char *end) {
        if (!done())
            takeLine(std::string_view(begin, size_t(end - begin)));
    });
    if (!fault.isEmpty())
        return fault;
    if (format == Format::Unknown)
        return QStringLiteral("the file is empty");
    if (!dataBegun)
        return format == Format::Csv
                   ? QStringLiteral("no lines of two numbers, wavenumber and intensity")
                   : QStringLiteral("no table ##XYDATA=(X++(Y..Y))");
    // A cut table was not read to its end, so its count says nothing.
    if (declaredPoints && !cut && yCount != *declaredPoints)
        return QStringLiteral("the table holds %1 values where ##NPOINTS= says %2")
            .arg(yCount)
            .arg(*declaredPoints);
    // Missing values and wavelengths of 0 or less left no point, so this can happen even when the
    // declared count is right. It also ensures that the searches for the highest and lowest point
    // below have something to find.
    if (points.size() < 2)
        return QStringLiteral("fewer than two points");

    ExperimentalSpectrum spectrum;
    spectrum.fromTransmittance = transmittance;
    spectrum.cut = cut;
    if (transmittance) {
        const double highest =
            std::max_element(points.begin(), points.end(), [](QPointF a, QPointF b) {
                return a.y() < b.y();
            })->y();
        // One value above the limit makes the whole spectrum percent, not just that point: 50
        // beside a highest of 98 is T = 0.5, an absorbance of about 0.301.
        const double perUnit = percent || highest > largestFraction ? 100 : 1;
        for (QPointF &point : points)
            point.setY(-std::log10(std::max(point.y() / perUnit, smallestTransmittance)));
    }
    // Tables often run from high to low wavenumbers. Points at the same wavenumber keep the order
    // they had in the file.
    std::stable_sort(points.begin(), points.end(),
                     [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [lowest, highest] = std::minmax_element(
        points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    // Both values are copied before the loop below overwrites the points that the iterators refer
    // to.
    const double low = lowest->y();
    const double span = highest->y() - low;
    // Also keeps the division below from being one by zero. With values from 0.1 to 0.6 the span
    // is 0.5, and 0.35 becomes 0.5.
    if (!(span > 0))
        return QStringLiteral("every intensity is the same: there is no spectrum to draw");
    for (QPointF &point : points)
        point.setY((point.y() - low) / span);
    spectrum.points = std::move(points);
    return spectrum;
}

} // namespace

Result<ExperimentalSpectrum> experimentalSpectrum(const QByteArray &bytes)
{
    SpectrumReader reader;
    // What feed() returns isn't needed here: there are no more bytes to hold back, and finish()
    // reports any fault.
    reader.feed(bytes.constData(), bytes.size());
    return reader.finish();
}

Result<ExperimentalSpectrum> readExperimentalSpectrum(const QString &path,
                                                      const std::atomic<bool> &stop)
{
    Result<RegularFile> opened = RegularFile::open(path);
    if (const QString *why = errorOf(opened))
        return *why;
    SpectrumReader reader;
    if (const std::optional<QString> failed =
            std::get<RegularFile>(opened).readPieces(0, [&](const char *bytes, qsizetype size) {
                // False ends the reading both when the spectrum is complete and when a stop is
                // asked for.
                return reader.feed(bytes, size) && !stop;
            }))
        return *failed;
    // Asked before finish(), which would otherwise take the part read so far for the whole file.
    if (stop)
        return QStringLiteral("the reading was stopped");
    return reader.finish();
}
