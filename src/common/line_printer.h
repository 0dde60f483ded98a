// The program's one way of writing diagnostics: whole lines on standard output,
// never interleaved, from the GUI thread and from job watcher threads alike.
#pragma once

#include <QString>

// Writes the text and a line feed as one UTF-8 block under a process-wide lock,
// then flushes, so a line is complete on the terminal before the call returns. Line
// breaks inside the text (a job name may hold one) are written as \n and \r, so
// every call stays one line.
void printLine(const QString &line);
