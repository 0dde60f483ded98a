// Structure files that reach "Loaded structures" without the load dialog: named on
// the command line or dropped on the window. They are held to what the dialog
// offers, XYZ files (*.xyz) and files named coord, matched regardless of letter
// case as the dialog matches them, and must be regular files that can be read.
// Anything else is refused with a reason, so the user learns it at once rather
// than at the first click on the structure.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Whether a file name is one the load dialog offers.
bool isStructureFileName(const QString &fileName);

// The full path of a file named on the command line: a relative path counts from
// the working folder; "." and ".." steps and doubled slashes are taken out, links
// are kept as named.
QString absoluteStructurePath(const QString &argument, const QString &workingFolder);

// The path of the local file a dropped URL names (a file: URL with an absolute
// path and no host, or the host localhost); nothing for any other URL.
std::optional<QString> localFilePath(const QUrl &url);

// Why the file at the path cannot be listed, or nothing when it can: it is missing
// or out of reach, a folder, not a regular file, not of a kind the dialog offers, or
// cannot be opened for reading.
std::optional<QString> structureFileRefusal(const QString &path);

// The one line printed for a structure that is not listed.
QString structureRefusalLine(const QString &structure, const QString &reason);
