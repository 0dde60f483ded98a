// Looks into /proc that do not go through the code under test: which processes there
// are, their parents, states, command lines and working directories.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

struct ProcessInfo
{
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
};

// The fields of /proc/<pid>/stat after the command name (state first); empty when
// there is no such process.
QList<QByteArray> statFields(pid_t pid);
std::optional<ProcessInfo> processInfo(pid_t pid);
std::vector<ProcessInfo> processTable();
// Children, their children and so on.
std::vector<ProcessInfo> descendantsOf(pid_t root);
// Every process whose parent is the given one.
QList<pid_t> childrenOf(pid_t parent);
// The children of this process that have ended and wait to be reaped.
QList<pid_t> zombieChildren();
// Threads of this process, as the kernel counts them.
int threadCount();
// The state letter of /proc/<pid>/stat ('R', 'S', 'T', 'Z', ...); 0 when it is gone.
char stateOf(pid_t pid);
// Gone, or a zombie: it runs no more.
bool hasEnded(pid_t pid);
QByteArray commandNameOf(pid_t pid);
// The arguments, each ended by a NUL byte.
QByteArray commandLineOf(pid_t pid);
QString workingDirectoryOf(pid_t pid);
// Whether the signal waits in the process's shared pending set. kill() and
// pidfd_send_signal() leave a caught signal there, for all to see, as long as the
// process is stopped and cannot take it.
bool signalPending(pid_t pid, int signal);
