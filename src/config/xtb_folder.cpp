/*
 * Opens the INI file through a new QSettings on each call and stores through writeSettingsFile(),
 * whose reason for a failure is passed on.
 */
#include "xtb_folder.h"

#include "settings_file.h"

#include <QSettings>

QString readXtbFolder(const QString &settingsFile)
{
    return QSettings(settingsFile, QSettings::IniFormat)
        .value(QStringLiteral("xtb_path"), QString())
        .toString();
}

std::optional<QString> storeXtbFolder(const QString &settingsFile, const QString &folder)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("xtb_path"), folder);
    return writeSettingsFile(settings);
}
