// A job's record as JSON: what the job folder's tovalin-job.json holds (so that a
// folder copied elsewhere still says what it is) and how the history keeps the
// settings snapshot. Settings are stored as the window shows them, by the keys of
// settings/setting_fields.h, so that a record reads back into the window.
#pragma once

#include "jobs/job_model.h"

#include <QJsonObject>
#include <QString>

#include <variant>

// The file each job folder holds.
inline const QString jobRecordFileName = QStringLiteral("tovalin-job.json");

QJsonObject settingsToJson(const SettingsSnapshot &settings);
// Keys that are missing or hold no value the window could show keep the default.
SettingsSnapshot settingsFromJson(const QJsonObject &json);

QJsonObject jobRecordToJson(const JobRecord &record);
// The record, or why the JSON is none.
std::variant<JobRecord, QString> jobRecordFromJson(const QJsonObject &json);

// Writes <job folder>/tovalin-job.json anew (through a temporary file, so that a
// reader never sees half of it). The reason when it cannot.
std::optional<QString> writeJobRecordFile(const JobRecord &record);
// Reads a tovalin-job.json; the record, or one line saying why not.
std::variant<JobRecord, QString> readJobRecordFile(const QString &path);
