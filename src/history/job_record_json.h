// A job's record as JSON: what the job folder's tovalin-job.json holds (so that a
// folder copied elsewhere still says what it is) and how the history keeps the
// settings snapshot. Settings are stored by the keys of settings/setting_fields.h, each
// as its value ("gfn2", "alpb", ...), and marked so. Records of earlier versions held
// the texts the window showed instead; they read back as they always did.
#pragma once

#include "jobs/job_model.h"

#include <QJsonObject>
#include <QString>

#include <variant>

// The file each job folder holds.
inline const QString jobRecordFileName = QStringLiteral("tovalin-job.json");

QJsonObject settingsToJson(const SettingsSnapshot &settings);
// Reads either form. Keys that are missing or name no value keep the default.
SettingsSnapshot settingsFromJson(const QJsonObject &json);

QJsonObject jobRecordToJson(const JobRecord &record);
// The record, or why the JSON is none.
std::variant<JobRecord, QString> jobRecordFromJson(const QJsonObject &json);

// Writes <job folder>/tovalin-job.json anew (through a temporary file, so that a
// reader never sees half of it). The reason when it cannot.
std::optional<QString> writeJobRecordFile(const JobRecord &record);
// Reads a tovalin-job.json; the record, or one line saying why not.
std::variant<JobRecord, QString> readJobRecordFile(const QString &path);
