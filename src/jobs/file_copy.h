// Copying a file the way a job folder needs it: content and permission bits, in place
// of an existing file of that name, never over the source itself.
#pragma once

#include <QString>

#include <optional>

// Copies source to a new file that then takes the destination's place
// (ReplacementFile): a copy that fails leaves an earlier copy as it was, and a
// symbolic link at the destination is replaced, its target left alone. Returns the
// reason when it fails. When both names lead to the same file (a job folder that is
// the structure's own folder) nothing is written, so the file is left as it was.
std::optional<QString> copyFileWithMode(const QString &source, const QString &destination);
