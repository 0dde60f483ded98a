/*
 * Forces pending changes out with sync() before reading the status, since setValue() by itself
 * does not report a failed write.
 */
#include "settings_file.h"

std::optional<QString> writeSettingsFile(QSettings &settings)
{
    settings.sync();
    switch (settings.status()) {
    case QSettings::NoError:
        return std::nullopt;
    case QSettings::AccessError:
        return QStringLiteral("the file cannot be written");
    case QSettings::FormatError:
        return QStringLiteral("the file is not in INI format");
    }
    return QStringLiteral("unknown error");
}
