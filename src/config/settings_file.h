// Writing settings.ini out: QSettings keeps every key it does not change, and this
// turns its status after the write into the reason a chemist reads.
#pragma once

#include <QSettings>
#include <QString>

#include <optional>

// Writes the settings to their file at once. Returns the reason when that failed.
std::optional<QString> writeSettingsFile(QSettings &settings);
