/*
 * Reads and writes the xtb folder through a QSettings opened afresh for each call, and words the
 * reason why a job cannot start without it.
 */
#include "xtb_folder.h"

#include "settings_file.h"

#include "common/paths.h"

#include <QFileInfo>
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

std::optional<QString> xtbSetupProblem(const QString &workingDirectory, const QString &xtbFolder)
{
    // Asked first: a missing file also reads as an empty folder, and would otherwise get the
    // message about xtb_path.
    if (!QFileInfo::exists(paths::join(workingDirectory, settingsFileName)))
        return QStringLiteral("Error: settings.ini file not found in ") + workingDirectory;
    if (xtbFolder.isEmpty())
        return QStringLiteral("Error: xtb_path is not set in settings.ini");
    return std::nullopt;
}
