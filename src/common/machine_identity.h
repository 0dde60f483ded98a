// Which computer, and which start of it, this program runs on. Stored with every job:
// the history lives in the home folder, which labs share between computers, and only
// the computer that started a job, still up since then, may follow its process again.
#pragma once

#include <QString>

struct MachineIdentity
{
    QString host;   // the host name
    QString bootId; // /proc/sys/kernel/random/boot_id: new at each start of the computer

    bool isKnown() const { return !host.isEmpty(); }
    friend bool operator==(const MachineIdentity &a, const MachineIdentity &b)
    {
        return a.host == b.host && a.bootId == b.bootId;
    }
    friend bool operator!=(const MachineIdentity &a, const MachineIdentity &b) { return !(a == b); }
};

// This computer, as it is now.
MachineIdentity thisMachine();

// Makes thisMachine() answer with the identity given, for this process: the tests play
// a second computer, or this one after a restart, with it. An empty identity undoes it.
void setThisMachine(const MachineIdentity &identity);

// A program running on this computer: its process id and its start time (clock ticks
// after boot), which tells a later process with the same id apart. Stored with each
// job as the program following it: a second window of Tovalin started meanwhile must
// leave that program's jobs alone.
struct ProgramIdentity
{
    qint64 pid = 0;
    quint64 startTime = 0;

    bool isKnown() const { return pid > 0; }
    friend bool operator==(const ProgramIdentity &a, const ProgramIdentity &b)
    {
        return a.pid == b.pid && a.startTime == b.startTime;
    }
    friend bool operator!=(const ProgramIdentity &a, const ProgramIdentity &b) { return !(a == b); }
};

// This program.
ProgramIdentity thisProgram();

// Whether the program still runs here: that very process, not one that has its id now.
bool stillRuns(const ProgramIdentity &program);
