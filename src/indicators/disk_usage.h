// What the disk indicator shows for the structure path of the moment: how full the
// file system holding the structure's folder is, or why that cannot be told.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What statvfs told about a folder: its block counts, or a description of the
// failure.
struct DiskQuery
{
    std::optional<quint64> totalBlocks; // f_blocks; empty when the query failed
    quint64 freeBlocks = 0;             // f_bfree, with the blocks kept for root
    QString failure;                    // why the query failed
};

// The label text and, for a failure, the line to print.
struct DiskIndicator
{
    QString label;
    std::optional<QString> line;
};

// statvfs of the folder. An empty folder is a failure of its own ("no folder in
// the path"), not the working directory; an operating-system failure is described
// by its system message ("No such file or directory").
DiskQuery queryDisk(const QString &folder);

// Blocks in use in percent with exactly two decimals ("57.31%"); for a failed
// query, or a file system that reports no blocks, "Error" and the line
// "Error accessing disk usage information: <why>".
DiskIndicator diskIndicator(const DiskQuery &query);

// The whole refresh for the text of "Full path to structure:": "N/A" when it is
// empty, otherwise the indicator for the file system of its folder part.
DiskIndicator diskIndicatorFor(const QString &structurePath);
