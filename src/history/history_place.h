// Where the job history lives: jobs.sqlite in the user's data folder. Labs share home
// folders between computers over the network, and SQLite's locks and shared memory do
// not hold across computers there: on a network file system each computer keeps a
// history of its own, jobs-<host>.sqlite.
#pragma once

#include <QString>

#include <optional>

struct HistoryPlace
{
    QString path;
    // The network file system the folder is on ("nfs", "cifs", ...); empty on a local one.
    QString networkFileSystem;
    // What the history starts with when its file is not there yet: on a network file
    // system, the jobs.sqlite the computers shared before each kept its own.
    QString startFrom;
};

// The history's file in the folder, for the host, on a file system of that kind.
HistoryPlace historyPlaceIn(const QString &folder, const QString &networkFileSystem,
                            const QString &host);

// The kind of network file system statfs(2) names by the magic number; nothing for a
// local file system.
std::optional<QString> networkFileSystemNamed(unsigned long magic);

// The network file system the folder is on; nothing when it is local or cannot be told.
std::optional<QString> networkFileSystemOf(const QString &folder);

// This computer's history in the user's data folder.
HistoryPlace defaultHistoryPlace();

// The line said when a computer starts a history of its own on a network file system,
// with the jobs of the shared one when there is one.
QString ownHistoryNote(const HistoryPlace &place, bool startsFromShared);
