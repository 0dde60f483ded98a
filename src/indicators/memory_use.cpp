/*
 * Reads the text of /proc/meminfo line by line into a MemInfo and works out the used share from
 * it. Fields stay optional throughout, so memoryUsedPercent can tell a missing figure from a zero
 * and choose its fallback.
 */
#include "memory_use.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// The number after "<key>:" on a line of the form "MemTotal:   24683572 kB".
std::optional<quint64> valueOf(const char *p, const char *end)
{
    // std::from_chars does not skip leading blanks itself.
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    quint64 value = 0;
    const auto [next, error] = std::from_chars(p, end, value);
    // The number must end at a blank, a carriage return or the line's end: "12 kB" gives 12, "12x"
    // gives nothing. A value too large for 64 bits is refused too.
    if (error != std::errc() || (next != end && *next != ' ' && *next != '\t' && *next != '\r'))
        return std::nullopt;
    return value;
}

} // namespace

MemInfo parseMemInfo(const QByteArray &procMeminfo)
{
    const struct
    {
        const char *key;
        std::optional<quint64> MemInfo::*field;
    } wanted[] = {
        {"MemTotal", &MemInfo::total}, {"MemAvailable", &MemInfo::available},
        {"MemFree", &MemInfo::free},   {"Buffers", &MemInfo::buffers},
        {"Cached", &MemInfo::cached},
    };

    MemInfo info;
    const char *begin = procMeminfo.constData();
    const char *end = begin + procMeminfo.size();
    for (const char *line = begin; line < end;) {
        const char *lineEnd = std::find(line, end, '\n');
        const char *colon = std::find(line, lineEnd, ':');
        if (colon != lineEnd) {
            const std::string_view key(line, static_cast<std::size_t>(colon - line));
            for (const auto &[name, field] : wanted) {
                // The first readable line for a key wins; an unreadable one leaves the field open
                // for a later line.
                if (key == name && !(info.*field))
                    info.*field = valueOf(colon + 1, lineEnd);
            }
        }
        line = lineEnd + 1;
    }
    return info;
}

double memoryUsedPercent(const MemInfo &info)
{
    if (!info.total || *info.total == 0)
        return 0.0;
    quint64 available = 0;
    if (info.available)
        available = *info.available;
    else if (info.free)
        available = *info.free + info.buffers.value_or(0) + info.cached.value_or(0);
    else
        return 0.0;
    // The subtraction below is unsigned and would wrap. With total 1000, free 600, buffers 100 and
    // cached 400, the sum of 1100 is cut to 1000 and the result is 0.
    available = std::min(available, *info.total);
    return 100.0 * static_cast<double>(*info.total - available) / static_cast<double>(*info.total);
}
