/*
 * Holds the less travelled parts of line scanning, and the texts that error messages quote. The
 * LineScanner methods return views into the caller's bytes, valid only as long as those bytes are.
 * word() moves past what it returns, while rest() stops at its start and can be asked again.
 */
#include "text_scan.h"

#include <charconv>
#include <cstdint>

using textscan::isBlank;

std::optional<double> textscan::slowNumber(const char *begin, const char *end)
{
    char text[64];
    if (end - begin >= qsizetype(sizeof text))
        return std::nullopt;
    // The copy exists to respell the number for from_chars: "+1.5D+03" becomes "1.5e+03", its
    // exponent sign kept.
    char *out = text;
    for (const char *c = begin; c != end; ++c)
        if (*c != '+' || c != begin) // from_chars takes no leading plus
            *out++ = (*c == 'D' || *c == 'd') ? 'e' : *c;
    double value = 0;
    const auto [stop, error] = std::from_chars(text, out, value);
    // A value out of a double's range, such as 1e999, gives nothing rather than infinity.
    if (error != std::errc() || stop != out)
        return std::nullopt;
    return value;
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
    // Cut before decoding, so a huge line stays cheap: 160 bytes hold 40 characters even at four
    // bytes each.
    QString text = decodedText(bytes.substr(0, 4 * size_t(limit)));
    if (text.size() > limit)
        text = text.left(limit - 1) + QChar(0x2026);
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString lineFault(qint64 lineNumber, const char *what, const char *begin, const char *end)
{
    return QStringLiteral("line %1: expected %2, found %3")
        .arg(lineNumber)
        .arg(QLatin1String(what))
        .arg(quotedForMessage(std::string_view(begin, size_t(end - begin))));
}
