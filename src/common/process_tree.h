// The processes below a job's shell, read from /proc once, before any of them is
// signalled, and each held so that a signal reaches none but that process.
#pragma once

#include "process_handle.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct ProcessEntry
{
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';                 // R, S, Z, ... as the kernel shows it
    unsigned long long startTime = 0; // clock ticks after boot: tells a reused id apart
};

// Reads the fields of /proc/<pid>/stat; the command name in parentheses may itself
// hold blanks and parentheses.
std::optional<ProcessEntry> parseProcessStat(const QByteArray &statLine);

// The entry of the process that has the id now; nothing when there is none.
std::optional<ProcessEntry> readProcessEntry(pid_t pid);

// The folder the process works in (/proc/<pid>/cwd), its path with the links
// resolved; empty when it cannot be read (another user's process, or none).
QString workingFolderOf(pid_t pid);

// Every process on the system that could be read.
std::vector<ProcessEntry> readProcessTable();

// Children of the root, their children and so on, parents before their children.
std::vector<ProcessEntry> descendantsOf(pid_t root, const std::vector<ProcessEntry> &table);

// Holds each listed process that still is the one listed (same start time); those
// that have ended in the meantime are left out.
std::vector<ProcessHandle> holdProcesses(const std::vector<ProcessEntry> &listed);
