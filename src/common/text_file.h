// Writing a whole text file in one go, with the operating system's reason when
// it fails.
#pragma once

#include <QString>

#include <optional>

// Creates or truncates the file and writes the text in the platform's 8-bit
// encoding, nothing added. Returns the reason when the file cannot be opened or
// fully written, nothing on success.
std::optional<QString> writeTextFile(const QString &path, const QString &text);
