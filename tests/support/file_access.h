// Reading, writing and listing the files a test sets up or looks at.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// The whole file; "<no file>" when it cannot be read, which a failed comparison shows.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
// The permission bits (07777) of the file; 0 when it is not there.
mode_t modeBits(const QString &path);
// True once a writer has made the file and written a whole first line to it: a file
// that merely exists may still be empty.
bool holdsALine(const QString &path);
// The process id a script wrote into the file.
pid_t readPid(const QString &path);
// Every file and folder below the folder, as paths relative to it.
QStringList treeOf(const QString &folder);
// What a file or folder is: its kind, its mode and, for a file, its bytes.
struct FolderEntry
{
    QByteArray what;
    mode_t mode = 0;
    bool operator==(const FolderEntry &other) const
    {
        return what == other.what && mode == other.mode;
    }
};

// Every file, folder and link below a folder: two equal snapshots, a folder left as
// it was.
using FolderSnapshot = QMap<QString, FolderEntry>;
FolderSnapshot snapshotOf(const QString &root);
