// Byte-level helpers the result readers share: cutting text that arrives in pieces
// into lines, and reading words and numbers off a line without copying it. Readers
// work on bytes; only the texts they keep are decoded, as UTF-8 with U+FFFD for
// bytes that are not, so a line with broken bytes costs nothing but that line.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finds the line feeds of a piece of bytes 64 at a time, from its start to its end:
// a report's lines are short, and a call to memchr for each costs more than
// looking at the bytes themselves.
class LineFeedFinder
{
  public:
    LineFeedFinder(const char *begin, const char *end)
        : block(begin), end(end), feeds(lineFeedsAt(begin, end))
    {
    }
    // The first LF at or after `from`, in [begin, end); each call asks from no
    // earlier than the one before. nullptr when there is none.
    const char *next(const char *from);

  private:
    static uint64_t lineFeedsAt(const char *at, const char *end);

    const char *block; // the 64 bytes `feeds` marks start here
    const char *end;
    uint64_t feeds; // bit i: block[i] is a LF not yet passed
};

// Cuts bytes fed in pieces of any size into lines. A line ends at LF; one CR right
// before it is dropped, so a CR LF split between two pieces reads as one line end.
// A line is handed over once its LF has arrived: a line still being written is
// never read half. Each feed costs what it brings; nothing fed earlier is looked
// at again.
class LineSplitter
{
  public:
    // A longer line is handed over cut to this length as soon as that much of it has
    // come, and the rest of it up to its LF is passed over: garbage without line feeds
    // cannot make a reader hold, or wait for, an unbounded amount of text.
    static constexpr qsizetype maxLineLength = 1 << 20;

    // Calls onLine(const char *begin, const char *end) for every line these bytes
    // complete, in order.
    template <typename OnLine> void feed(const char *data, qsizetype size, OnLine &&onLine);
    // Hands over a last line that has no LF: for a text known to be whole.
    template <typename OnLine> void finish(OnLine &&onLine);
    // Forgets the unfinished line, the line count and the offsets.
    void reset() { *this = LineSplitter(); }

    // Lines handed over so far: the number of the line being handed over, from 1.
    qint64 lineCount() const { return lines; }
    // Where in all the bytes fed the line being handed over starts, and where the text
    // after it starts: after its LF, where it was cut, or at the end of a whole text.
    qint64 lineOffset() const { return handedStart; }
    qint64 nextLineOffset() const { return handedNext; }

  private:
    template <typename OnLine>
    void handOver(const char *begin, const char *end, qint64 next, OnLine &onLine);

    QByteArray partial;    // the start of a line whose LF has not come
    bool skipping = false; // passing over the rest of a line handed over cut
    qint64 lines = 0;
    qint64 fed = 0;       // bytes fed before the current piece
    qint64 lineStart = 0; // where the line not yet handed over starts
    qint64 handedStart = 0;
    qint64 handedNext = 0;
};

// Reads one line from left to right. Blanks are spaces and tabs; a word or a number
// ends at a blank or at the end of the line.
class LineScanner
{
  public:
    LineScanner(const char *begin, const char *end) : p(begin), end(end) {}

    bool atEnd() const { return p == end; }
    void skipBlanks()
    {
        while (p != end && (*p == ' ' || *p == '\t'))
            ++p;
    }
    // Advances past the literal when what is left starts with it.
    bool skip(std::string_view literal)
    {
        if (size_t(end - p) < literal.size() || std::memcmp(p, literal.data(), literal.size()) != 0)
            return false;
        p += literal.size();
        return true;
    }
    // Blanks, then the literal.
    bool skipWord(std::string_view literal)
    {
        skipBlanks();
        return skip(literal);
    }
    // Advances past the first place the literal occurs.
    bool skipPast(std::string_view literal);
    // Blanks, then a number such as 12, -0.46, 308. or -0.1952541E-05 (E, e, D or d
    // before the exponent). Nothing, and nothing consumed, when there is none.
    std::optional<double> number();
    std::optional<int> integer();
    // Blanks, then the text up to the next blank; empty at the end of the line.
    std::string_view word();
    // What is left, without blanks at either end.
    std::string_view rest();

  private:
    const char *p;
    const char *end;
};

// Runs onLine(lineNumber, begin, end) over every line of a whole text, the last one
// also without its LF, until it returns an error, which is then the answer; empty
// when every line read. For the side files xtb writes whole.
template <typename OnLine> QString readLines(const QByteArray &bytes, OnLine &&onLine);
// "line 3: expected one partial charge, found abc": a line of a side file that does
// not read, quoted as quotedForMessage() quotes it.
QString lineFault(qint64 lineNumber, const char *what, const char *begin, const char *end);

// Bytes as text: UTF-8, with U+FFFD for every byte that does not belong to a
// valid sequence.
QString decodedText(std::string_view bytes);
// Bytes as they may be quoted in a one-line message: at most 40 characters, control
// characters replaced by U+FFFD.
QString quotedForMessage(std::string_view bytes);

inline uint64_t LineFeedFinder::lineFeedsAt(const char *at, const char *end)
{
#if defined(__SSE2__)
    if (end - at >= 64) {
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const auto sixteen = [&](int offset) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + offset));
            return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)))) << offset;
        };
        return sixteen(0) | sixteen(16) | sixteen(32) | sixteen(48);
    }
#endif
    uint64_t feeds = 0;
    const qsizetype count = end - at < 64 ? end - at : 64;
    for (qsizetype i = 0; i < count; ++i)
        feeds |= uint64_t(at[i] == '\n') << i;
    return feeds;
}

inline const char *LineFeedFinder::next(const char *from)
{
    if (from - block >= 64) {
        block = from;
        feeds = lineFeedsAt(block, end);
    } else if (from > block) {
        feeds &= ~uint64_t(0) << (from - block);
    }
    // From before the block (a line cut at its longest, whose LF an earlier call found
    // further on): every LF the block still marks is after it.
    while (feeds == 0) {
        if (end - block <= 64)
            return nullptr;
        block += 64;
        feeds = lineFeedsAt(block, end);
    }
    return block + __builtin_ctzll(feeds);
}

template <typename OnLine>
void LineSplitter::handOver(const char *begin, const char *end, qint64 next, OnLine &onLine)
{
    if (end != begin && end[-1] == '\r')
        --end;
    ++lines;
    handedStart = lineStart;
    handedNext = lineStart = next;
    onLine(begin, end);
}

template <typename OnLine>
void LineSplitter::feed(const char *data, qsizetype size, OnLine &&onLine)
{
    const char *p = data;
    const char *const end = data + size;
    const auto offsetOf = [&](const char *at) { return fed + qint64(at - data); };
    LineFeedFinder lineFeeds(data, end);
    while (p != end) {
        const char *lineEnd = lineFeeds.next(p);
        if (skipping) {
            if (!lineEnd)
                break;
            skipping = false;
            p = lineEnd + 1;
            lineStart = offsetOf(p);
            continue;
        }
        const qsizetype held = partial.size();
        if (held + ((lineEnd ? lineEnd : end) - p) > maxLineLength) {
            const qsizetype room = maxLineLength - held;
            skipping = true;
            if (held == 0) {
                handOver(p, p + room, lineStart + maxLineLength, onLine);
            } else {
                partial.append(p, int(room));
                const QByteArray line = std::move(partial);
                partial.clear();
                handOver(line.constData(), line.constData() + line.size(),
                         lineStart + maxLineLength, onLine);
            }
            p += room;
            continue;
        }
        if (!lineEnd) {
            partial.append(p, int(end - p));
            break;
        }
        if (held == 0) {
            handOver(p, lineEnd, offsetOf(lineEnd) + 1, onLine);
        } else {
            partial.append(p, int(lineEnd - p));
            const QByteArray line = std::move(partial);
            partial.clear();
            handOver(line.constData(), line.constData() + line.size(), offsetOf(lineEnd) + 1,
                     onLine);
        }
        p = lineEnd + 1;
    }
    fed += size;
}

template <typename OnLine> void LineSplitter::finish(OnLine &&onLine)
{
    skipping = false;
    if (partial.isEmpty())
        return;
    const QByteArray line = std::move(partial);
    partial.clear();
    handOver(line.constData(), line.constData() + line.size(), fed, onLine);
}

template <typename OnLine> QString readLines(const QByteArray &bytes, OnLine &&onLine)
{
    LineSplitter splitter;
    QString fault;
    const auto read = [&](const char *begin, const char *end) {
        if (fault.isEmpty())
            fault = onLine(splitter.lineCount(), begin, end);
    };
    splitter.feed(bytes.constData(), bytes.size(), read);
    splitter.finish(read);
    return fault;
}

// What LineScanner::number() and integer() need in line.
namespace textscan {

inline bool isDigit(char c)
{
    return unsigned(c - '0') < 10;
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Powers of ten a double holds exactly.
inline constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The correctly rounded value of a number text the fast path does not take.
std::optional<double> slowNumber(const char *begin, const char *end);

} // namespace textscan

// Reports hold numbers of few digits with small exponents: for those, the digits as
// an integer below 2^53 and one exact power of ten give the correctly rounded value
// with one multiplication or division; others go to from_chars. Inline, as the
// readers call it for every number of every line.
inline std::optional<double> LineScanner::number()
{
    skipBlanks();
    const char *c = p;
    const bool negative = c != end && *c == '-';
    if (c != end && (*c == '-' || *c == '+'))
        ++c;
    uint64_t digits = 0;
    const char *firstDigit = c;
    for (; c != end && textscan::isDigit(*c); ++c)
        digits = digits * 10 + uint64_t(*c - '0');
    int digitCount = int(c - firstDigit);
    int exponent = 0;
    if (c != end && *c == '.') {
        const char *fraction = ++c;
        for (; c != end && textscan::isDigit(*c); ++c)
            digits = digits * 10 + uint64_t(*c - '0');
        exponent = -int(c - fraction);
        digitCount -= exponent;
    }
    if (digitCount == 0)
        return std::nullopt;
    if (c != end && (*c == 'E' || *c == 'e' || *c == 'D' || *c == 'd')) {
        const char *e = c + 1;
        const bool negativeExponent = e != end && *e == '-';
        if (e != end && (*e == '-' || *e == '+'))
            ++e;
        if (e == end || !textscan::isDigit(*e))
            return std::nullopt;
        int written = 0;
        for (; e != end && textscan::isDigit(*e); ++e)
            written = written < 10000 ? written * 10 + (*e - '0') : written;
        exponent += negativeExponent ? -written : written;
        c = e;
    }
    if (c != end && !textscan::isBlank(*c))
        return std::nullopt;

    double value;
    // Nineteen digits cannot overflow the integer; 2^53 and 10^22 are the largest
    // integer and power of ten a double holds exactly.
    if (digitCount <= 19 && digits <= (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        value = double(digits);
        value = exponent < 0 ? value / textscan::exactPowersOfTen[-exponent]
                             : value * textscan::exactPowersOfTen[exponent];
        if (negative)
            value = -value;
    } else {
        const std::optional<double> slow = textscan::slowNumber(p, c);
        if (!slow)
            return std::nullopt;
        value = *slow;
    }
    p = c;
    return value;
}

// Inline too: an MD line starts with one.
inline std::optional<int> LineScanner::integer()
{
    skipBlanks();
    const char *c = p;
    const bool negative = c != end && *c == '-';
    if (c != end && (*c == '-' || *c == '+'))
        ++c;
    if (c == end || !textscan::isDigit(*c))
        return std::nullopt;
    int64_t value = 0;
    for (; c != end && textscan::isDigit(*c); ++c) {
        value = value * 10 + (*c - '0');
        if (value > INT32_MAX)
            return std::nullopt;
    }
    if (c != end && !textscan::isBlank(*c))
        return std::nullopt;
    p = c;
    return int(negative ? -value : value);
}
