// Writing a whole file in one go, with the operating system's reason when it
// fails.
#pragma once

#include "replacement_file.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Creates or truncates the file and writes the text in the platform's 8-bit
// encoding, nothing added. Returns the reason when the file cannot be opened or
// fully written, nothing on success.
std::optional<QString> writeTextFile(const QString &path, const QString &text);

// Writes the bytes to a new file that then takes the path's place (ReplacementFile):
// a write that fails leaves whatever was there untouched, and a symbolic link there
// is replaced, its target left alone. A regular file replaced hands its permission
// bits on, as a file written over in place keeps its own. Returns the reason on
// failure, nothing on success.
std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes, FileSync sync);
