// Test cases name settings as "key=value" texts, through the program's table of
// settings (settings/setting_fields.h): each key is one member of the snapshot and the
// one control of the window it is read from, so the same case can be set up on a
// snapshot or, as a user would, on the window. Values are what the control shows: an
// item text, a field text; a check box is set by "key" alone (checked) or "key=false".
#pragma once

#include "settings/setting_fields.h"

#include <QStringList>

inline const SettingField &settingKey(const QString &key)
{
    const SettingField *field = settingField(key);
    if (!field)
        qFatal("unknown setting key %s", qPrintable(key));
    return *field;
}

// The value a "key=value" text gives the control: a check box is "true" unless the
// text says "false".
inline QString shownValue(const SettingField &field, const QString &setting)
{
    const int equals = setting.indexOf(QLatin1Char('='));
    QString value = equals < 0 ? QString() : setting.mid(equals + 1);
    if (field.control == SettingField::CheckBox)
        return value == QLatin1String("false") ? value : QStringLiteral("true");
    return value;
}

inline void applySetting(SettingsSnapshot &snapshot, const QString &setting)
{
    const SettingField &field = settingKey(setting.section(QLatin1Char('='), 0, 0));
    if (!field.setFromShownText(snapshot, shownValue(field, setting)))
        qFatal("no such value for the setting: %s", qPrintable(setting));
}

inline SettingsSnapshot snapshotWith(const QStringList &settings)
{
    SettingsSnapshot snapshot;
    snapshot.selectedStructure = QStringLiteral("water.xyz");
    for (const QString &setting : settings)
        applySetting(snapshot, setting);
    return snapshot;
}

// Every setting of the snapshot as the window shows it, one "key=value" line each.
inline QStringList shown(const SettingsSnapshot &settings)
{
    QStringList lines;
    for (const SettingField &field : settingFields())
        lines << QLatin1String(field.key) + '=' + field.shownText(settings);
    return lines;
}

// Every setting of the snapshot by its stored name, one "key=value" line each.
inline QStringList valueKeys(const SettingsSnapshot &settings)
{
    QStringList lines;
    for (const SettingField &field : settingFields())
        lines << QLatin1String(field.key) + '=' + field.valueKey(settings);
    return lines;
}
