// Copying a file the way a job folder needs it: content and permission bits, over
// an existing file of that name, never over the source itself.
#pragma once

#include <QString>

#include <optional>

// Copies source to destination (created or truncated). Returns the reason when it
// fails. When both names lead to the same file (a job folder that is the structure's
// own folder) nothing is opened for writing, so the file is left as it was.
std::optional<QString> copyFileWithMode(const QString &source, const QString &destination);
