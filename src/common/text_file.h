// Writing a whole file in one go, with the operating system's reason when it
// fails.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Creates or truncates the file and writes the text in the platform's 8-bit
// encoding, nothing added. Returns the reason when the file cannot be opened or
// fully written, nothing on success.
std::optional<QString> writeTextFile(const QString &path, const QString &text);
// The same for bytes, written as they are.
std::optional<QString> writeBytes(const QString &path, const QByteArray &bytes);

// Writes the bytes to a new file that then takes the path's place: a write that fails
// (a full disk, no permission) leaves whatever was there before untouched. Returns the
// reason on failure, nothing on success.
std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes);
