#include "cpu_load.h"

#include <algorithm>
#include <charconv>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The counts of one "cpu" line after its label, up to the end of the line.
std::optional<CpuTimes> parseCounts(const char *p, const char *end)
{
    quint64 counts[8] = {};
    int found = 0;
    while (true) {
        while (p != end && isBlank(*p))
            ++p;
        if (p == end || *p == '\n' || *p == '\r')
            break;
        quint64 value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() ||
            (next != end && !isBlank(*next) && *next != '\n' && *next != '\r'))
            return std::nullopt;
        // Columns after steal (guest, guest_nice) are already inside user and nice.
        if (found < 8)
            counts[found] = value;
        ++found;
        p = next;
    }
    if (found < 4)
        return std::nullopt;
    return CpuTimes{counts[0], counts[1], counts[2], counts[3],
                    counts[4], counts[5], counts[6], counts[7]};
}

} // namespace

std::optional<CpuTimes> parseCpuTimes(const QByteArray &procStat)
{
    const char *begin = procStat.constData();
    const char *end = begin + procStat.size();
    for (const char *line = begin; line < end;) {
        const char *lineEnd = std::find(line, end, '\n');
        // "cpu" followed by a blank is the sum over all processors; "cpu0", "cpu1", ...
        // are single processors.
        if (lineEnd - line > 3 && line[0] == 'c' && line[1] == 'p' && line[2] == 'u' &&
            isBlank(line[3]))
            return parseCounts(line + 3, lineEnd);
        line = lineEnd + 1;
    }
    return std::nullopt;
}

double cpuBusyPercent(const CpuTimes &previous, const CpuTimes &current)
{
    // Differences of unsigned counters, read as signed: a counter the kernel moved
    // back (as iowait may) gives a negative step instead of a huge one.
    const auto total = static_cast<qint64>(current.total() - previous.total());
    auto busy = static_cast<qint64>(current.busy() - previous.busy());
    if (total <= 0)
        return 0.0;
    busy = qBound<qint64>(0, busy, total);
    return 100.0 * static_cast<double>(busy) / static_cast<double>(total);
}

double CpuLoad::next(const std::optional<CpuTimes> &current)
{
    if (!current)
        return 0.0;
    const double percent = previous ? cpuBusyPercent(*previous, *current) : 0.0;
    previous = current;
    return percent;
}
