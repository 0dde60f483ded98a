// Splitting and joining "/"-separated paths the way the window shows them:
// plain text operations, no file system access.
#pragma once

#include <QString>

namespace paths {

// Text before the last "/" (that "/" included), with trailing "/" removed unless
// nothing but slashes is left: "/home/u/a.xyz" -> "/home/u", "/a.xyz" -> "/",
// "a.xyz" -> "".
QString folderPart(const QString &path);

// Text after the last "/"; the whole text when there is none.
QString fileName(const QString &path);

// The name alone when the folder is empty, folder + name when the folder ends with
// "/", folder + "/" + name otherwise; a name beginning with "/" replaces the folder.
QString join(const QString &folder, const QString &name);

} // namespace paths
