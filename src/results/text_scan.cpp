#include "text_scan.h"

#include <charconv>
#include <cstdint>

namespace {

bool isDigit(char c)
{
    return unsigned(c - '0') < 10;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Powers of ten a double holds exactly.
constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The correctly rounded value of the number text, for the rare texts the fast path
// in LineScanner::number() cannot take.
std::optional<double> slowNumber(const char *begin, const char *end)
{
    char text[64];
    if (end - begin >= qsizetype(sizeof text))
        return std::nullopt;
    char *out = text;
    for (const char *c = begin; c != end; ++c)
        if (*c != '+' || c != begin) // from_chars takes no leading plus
            *out++ = (*c == 'D' || *c == 'd') ? 'e' : *c;
    double value = 0;
    const auto [stop, error] = std::from_chars(text, out, value);
    if (error != std::errc() || stop != out)
        return std::nullopt;
    return value;
}

} // namespace

void LineSplitter::hold(const char *begin, const char *end)
{
    const qsizetype room = maxLineLength - partial.size();
    if (end - begin > room) {
        end = begin + room;
        overlong = true;
    }
    partial.append(begin, int(end - begin));
}

void LineSplitter::reset()
{
    partial.clear();
    overlong = false;
    lines = 0;
}

bool LineScanner::skipPast(std::string_view literal)
{
    const std::string_view left(p, size_t(end - p));
    const size_t at = left.find(literal);
    if (at == std::string_view::npos)
        return false;
    p += at + literal.size();
    return true;
}

// Reports hold numbers of few digits with small exponents: for those, the digits
// as an integer below 2^53 and one exact power of ten give the correctly rounded
// value with one multiplication or division. Others go to from_chars.
std::optional<double> LineScanner::number()
{
    skipBlanks();
    const char *c = p;
    const bool negative = c != end && *c == '-';
    if (c != end && (*c == '-' || *c == '+'))
        ++c;
    uint64_t digits = 0;
    const char *firstDigit = c;
    for (; c != end && isDigit(*c); ++c)
        digits = digits * 10 + uint64_t(*c - '0');
    int digitCount = int(c - firstDigit);
    int exponent = 0;
    if (c != end && *c == '.') {
        const char *fraction = ++c;
        for (; c != end && isDigit(*c); ++c)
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
        if (e == end || !isDigit(*e))
            return std::nullopt;
        int written = 0;
        for (; e != end && isDigit(*e); ++e)
            written = written < 10000 ? written * 10 + (*e - '0') : written;
        exponent += negativeExponent ? -written : written;
        c = e;
    }
    if (c != end && !isBlank(*c))
        return std::nullopt;

    double value;
    // Nineteen digits cannot overflow the integer; 2^53 and 10^22 are the largest
    // integer and power of ten a double holds exactly.
    if (digitCount <= 19 && digits <= (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        value = double(digits);
        value =
            exponent < 0 ? value / exactPowersOfTen[-exponent] : value * exactPowersOfTen[exponent];
        if (negative)
            value = -value;
    } else {
        const std::optional<double> slow = slowNumber(p, c);
        if (!slow)
            return std::nullopt;
        value = *slow;
    }
    p = c;
    return value;
}

std::optional<int> LineScanner::integer()
{
    skipBlanks();
    const char *c = p;
    const bool negative = c != end && *c == '-';
    if (c != end && (*c == '-' || *c == '+'))
        ++c;
    if (c == end || !isDigit(*c))
        return std::nullopt;
    int64_t value = 0;
    for (; c != end && isDigit(*c); ++c) {
        value = value * 10 + (*c - '0');
        if (value > INT32_MAX)
            return std::nullopt;
    }
    if (c != end && !isBlank(*c))
        return std::nullopt;
    p = c;
    return int(negative ? -value : value);
}

std::string_view LineScanner::word()
{
    skipBlanks();
    const char *start = p;
    while (p != end && !isBlank(*p))
        ++p;
    return std::string_view(start, size_t(p - start));
}

std::string_view LineScanner::rest()
{
    skipBlanks();
    const char *last = end;
    while (last != p && isBlank(last[-1]))
        --last;
    return std::string_view(p, size_t(last - p));
}

QString decodedText(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), int(bytes.size()));
}

QString quotedForMessage(std::string_view bytes)
{
    constexpr int limit = 40;
    QString text = decodedText(bytes.substr(0, 4 * limit));
    if (text.size() > limit)
        text = text.left(limit - 1) + QChar(0x2026);
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
