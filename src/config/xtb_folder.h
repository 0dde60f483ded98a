// The one persistent setting: the folder of the xtb program, kept under the key
// xtb_path in an INI file (settings.ini in the working directory). Nothing is
// cached: every reader goes to the file.
#pragma once

#include <QString>

#include <optional>

inline const QString settingsFileName = QStringLiteral("settings.ini");

// The stored folder; empty when the file or the key is missing or unreadable.
QString readXtbFolder(const QString &settingsFile);

// Stores the folder, keeping every other key of the file. Returns the reason when
// the file cannot be written.
std::optional<QString> storeXtbFolder(const QString &settingsFile, const QString &folder);

// The line that keeps a job from starting when the working directory has no settings
// file, or the folder read from it is empty; nothing when xtb can be run.
std::optional<QString> xtbSetupProblem(const QString &workingDirectory, const QString &xtbFolder);
