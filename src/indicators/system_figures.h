// The program's one reader of the kernel's system figures: CPU times from
// /proc/stat and memory figures from /proc/meminfo. Reading /proc straight away
// keeps the same text parsers on the program's path and in the tests' recorded
// samples, and needs no library beyond libc.
#pragma once

#include "indicators/cpu_load.h"

#include <QByteArray>
#include <QString>

class SystemFigures
{
  public:
    // Takes the first CPU reading at once, so the first use reported covers the
    // time since this object was made. procRoot is where the kernel's figures are
    // read from; tests point it at a folder of recorded files.
    explicit SystemFigures(const QString &procRoot = QStringLiteral("/proc"));

    // System-wide CPU use over all processors since the previous call (or since
    // construction), in percent. Never blocks: /proc is read, not waited on.
    double cpuPercent();

    // Share of physical memory in use, in percent.
    double memoryPercent() const;

  private:
    QByteArray statPath;
    QByteArray meminfoPath;
    CpuLoad cpu;
};

// The start of a file's text: everything when stopAtLineEnd is false, else at
// least its first line (more may come along in the same read). Empty when it
// cannot be opened or read.
QByteArray readSmallFile(const QByteArray &path, bool stopAtLineEnd);
