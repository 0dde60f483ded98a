#include "xtb_folder.h"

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
