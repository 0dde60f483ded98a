// What the job history wrote before it kept settings by their values: each setting as
// the window showed it, with no mark of the form, in the history's rows and in the
// first format of tovalin-job.json. The tests make such records, rows through a
// connection of their own, to check that they still read back as they always did.
#pragma once

#include "history/job_record_json.h"
#include "settings/setting_fields.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QtTest>

inline QJsonObject settingsAsShownTexts(const SettingsSnapshot &settings)
{
    QJsonObject json;
    for (const SettingField &field : settingFields())
        json.insert(QLatin1String(field.key), field.shownText(settings));
    return json;
}

inline QJsonObject recordAsShownTexts(const JobRecord &record)
{
    QJsonObject json = jobRecordToJson(record);
    json.insert(QStringLiteral("version"), 1);
    json.insert(QStringLiteral("settings"), settingsAsShownTexts(record.request.settings));
    return json;
}

// Opens the file through a connection of its own, outside the store.
template <typename Use> void withPlainConnection(const QString &path, Use use)
{
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "plain");
        database.setDatabaseName(path);
        QVERIFY(database.open());
        use(database);
        database.close();
    }
    QSqlDatabase::removeDatabase("plain");
}
