// The processes below a job's shell, read from /proc once, before any of them is
// signalled, and each held by its own pidfd.
#pragma once

#include "pidfd.h"

#include <QByteArray>

#include <optional>
#include <vector>

struct ProcessEntry
{
    pid_t pid = 0;
    pid_t parent = 0;
    unsigned long long startTime = 0; // clock ticks after boot: tells a reused id apart
};

// Reads the fields of /proc/<pid>/stat; the command name in parentheses may itself
// hold blanks and parentheses.
std::optional<ProcessEntry> parseProcessStat(const QByteArray &statLine);

// Every process on the system that could be read.
std::vector<ProcessEntry> readProcessTable();

// Children of the root, their children and so on, parents before their children.
std::vector<ProcessEntry> descendantsOf(pid_t root, const std::vector<ProcessEntry> &table);

struct HeldProcess
{
    pid_t pid = 0;
    PidFd pidfd;
};

// Opens a pidfd for each listed process that still is the one listed (same start
// time); those that have ended in the meantime are left out.
std::vector<HeldProcess> holdProcesses(const std::vector<ProcessEntry> &listed);
