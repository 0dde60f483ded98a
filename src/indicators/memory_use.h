// The share of physical memory in use, from the text of /proc/meminfo.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The figures of /proc/meminfo that the memory share is made from, in kB; a line
// the kernel did not write stays empty.
struct MemInfo
{
    std::optional<quint64> total;     // MemTotal
    std::optional<quint64> available; // MemAvailable (kernels since 3.14)
    std::optional<quint64> free;      // MemFree
    std::optional<quint64> buffers;   // Buffers
    std::optional<quint64> cached;    // Cached
};

// Picks the figures above out of the text; lines it does not know or cannot read
// are skipped.
MemInfo parseMemInfo(const QByteArray &procMeminfo);

// (total − available) / total in percent, within 0 to 100. The kernel's own
// estimate of available memory is used; without it, free memory plus buffers and
// page cache stands in. Without a total, or without any estimate of available
// memory, the result is 0.0.
double memoryUsedPercent(const MemInfo &info);
