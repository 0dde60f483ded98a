/*
 * Converts job records to JSON and back, and writes and reads them as the file in a job's folder.
 * Writing puts missing values down as JSON null, and reading checks the type of each figure, so
 * that an unknown figure does not come back as 0. The reader is strict about the format, the
 * version and the job id, and lenient about the rest, which falls back to defaults. The two
 * settings functions stand apart from the record because the job store uses them for its settings
 * column as well.
 */
#include "job_record_json.h"

#include "common/paths.h"
#include "common/regular_file.h"
#include "common/text_file.h"
#include "settings/setting_fields.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {

// 2 holds the settings by their values: a program that knows only 1 refuses such a
// record rather than take each value for a text the window cannot show.
constexpr int formatVersion = 2;

// Marks settings stored by value; settings without it hold the window's texts.
const QLatin1String settingsFormKey("settingsForm");
const QLatin1String settingsByValues("values");

// An empty optional becomes a JSON null, so the key is still present and doubleIn() reads it back
// as empty.
QJsonValue optionalNumber(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue optionalNumber(const std::optional<int> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

std::optional<double> doubleIn(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

// Only a JSON number counts. A null, a missing key or a text gives an empty optional, which keeps
// "not known" apart from a true 0.
std::optional<int> intIn(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? std::optional<int>(value.toInt()) : std::nullopt;
}

// Written in UTC, so that the text means the same moment on a computer in another time zone: 14:00
// at UTC+2 is stored as 12:00 with a "Z" at the end. An invalid time becomes null.
QJsonValue timeText(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(time.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue();
}

// A null or missing value reads as an empty text, which gives an invalid QDateTime, the
// counterpart of what timeText() writes for one.
QDateTime timeFrom(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

} // namespace

QJsonObject settingsToJson(const SettingsSnapshot &settings)
{
    // The marker shares one object with the fields, and insert() replaces an existing key, so no
    // setting may ever use the marker's key as its own.
    QJsonObject json{{settingsFormKey, settingsByValues}};
    for (const SettingField &field : settingFields())
        json.insert(QLatin1String(field.key), field.valueKey(settings));
    return json;
}

SettingsSnapshot settingsFromJson(const QJsonObject &json)
{
    // The marker decides for the whole object how its texts are read; where it is missing, they
    // are taken as the window's texts.
    const bool byValues = json.value(settingsFormKey).toString() == settingsByValues;
    SettingsSnapshot settings;
    // Goes by the fields known here, not by the keys in the JSON, so unknown keys are passed over
    // and a value that is no string leaves the field as the new snapshot has it.
    for (const SettingField &field : settingFields()) {
        const QJsonValue value = json.value(QLatin1String(field.key));
        if (!value.isString())
            continue;
        if (byValues)
            field.setFromValueKey(settings, value.toString());
        else
            field.setFromShownText(settings, value.toString());
    }
    return settings;
}

QJsonObject jobRecordToJson(const JobRecord &record)
{
    const JobRequest &request = record.request;
    QJsonObject json{
        {QStringLiteral("format"), QStringLiteral("tovalin-job")},
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("id"), request.id.toText()},
        {QStringLiteral("name"), request.jobName},
        {QStringLiteral("backend"), record.backend},
        {QStringLiteral("jobFolder"), request.jobFolder},
        {QStringLiteral("structurePath"), request.structurePath},
        {QStringLiteral("finalCommand"), request.finalCommand},
        {QStringLiteral("controlInput"), request.controlInput},
        {QStringLiteral("xtbFolder"), request.xtbFolder},
        {QStringLiteral("settings"), settingsToJson(request.settings)},
        {QStringLiteral("state"), jobStateName(record.state)},
        {QStringLiteral("summary"), record.summary},
        {QStringLiteral("created"), timeText(record.created)},
        {QStringLiteral("started"), timeText(record.started)},
        {QStringLiteral("ended"), timeText(record.ended)},
    };
    // These keys are left out altogether for a job without an outcome, and the reader then leaves
    // the record's outcome empty too.
    if (record.outcome) {
        json.insert(QStringLiteral("outcome"), outcomeName(record.outcome->kind));
        json.insert(QStringLiteral("outcomeDetail"), record.outcome->detail);
        json.insert(QStringLiteral("exitStatus"), record.outcome->exitStatus);
        json.insert(QStringLiteral("signal"), record.outcome->signal);
    }
    const ResultFigures &figures = record.figures;
    json.insert(
        QStringLiteral("results"),
        QJsonObject{{QStringLiteral("energy"), optionalNumber(figures.energy)},
                    {QStringLiteral("gap"), optionalNumber(figures.gap)},
                    {QStringLiteral("cycles"), optionalNumber(figures.cycles)},
                    {QStringLiteral("converged"),
                     figures.converged ? QJsonValue(*figures.converged) : QJsonValue()},
                    {QStringLiteral("imaginaryCount"), optionalNumber(figures.imaginaryCount)},
                    {QStringLiteral("freeEnergy"), optionalNumber(figures.freeEnergy)}});
    // JSON numbers are read as doubles, which hold whole numbers exactly only up to 2^53. That is
    // enough for a process id, but a 64-bit start time could be rounded (9007199254740993 would
    // come back as 9007199254740992), so it is stored as text.
    json.insert(
        QStringLiteral("process"),
        QJsonObject{{QStringLiteral("pid"), double(record.process.pid)},
                    {QStringLiteral("startTime"), QString::number(record.process.startTime)},
                    {QStringLiteral("schedulerJobId"), record.process.schedulerJobId},
                    {QStringLiteral("cluster"), record.process.cluster}});
    json.insert(QStringLiteral("machine"),
                QJsonObject{{QStringLiteral("host"), record.machine.host},
                            {QStringLiteral("bootId"), record.machine.bootId}});
    return json;
}

std::variant<JobRecord, QString> jobRecordFromJson(const QJsonObject &json)
{
    if (json.value(QStringLiteral("format")).toString() != QLatin1String("tovalin-job"))
        return QStringLiteral("not a Tovalin job record");
    // Versions 1 and 2 pass and 3 is refused. A record without a version reads as 0 and passes.
    if (json.value(QStringLiteral("version")).toInt() > formatVersion)
        return QStringLiteral("written by a newer Tovalin (format %1)")
            .arg(json.value(QStringLiteral("version")).toInt());
    JobRecord record;
    JobRequest &request = record.request;
    request.id = JobId::fromText(json.value(QStringLiteral("id")).toString());
    // The id is the key under which the history keeps a job, so a record without a readable one is
    // refused rather than given a new one.
    if (request.id.isNull())
        return QStringLiteral("the record has no job id");
    request.jobName = json.value(QStringLiteral("name")).toString();
    request.jobFolder = json.value(QStringLiteral("jobFolder")).toString();
    request.structurePath = json.value(QStringLiteral("structurePath")).toString();
    request.finalCommand = json.value(QStringLiteral("finalCommand")).toString();
    request.controlInput = json.value(QStringLiteral("controlInput")).toString();
    request.xtbFolder = json.value(QStringLiteral("xtbFolder")).toString();
    request.settings = settingsFromJson(json.value(QStringLiteral("settings")).toObject());
    record.backend = json.value(QStringLiteral("backend")).toString(QStringLiteral("local"));
    // A missing or unknown state counts as ended.
    record.state =
        jobStateFromName(json.value(QStringLiteral("state")).toString()).value_or(JobState::Ended);
    if (const auto kind = outcomeKindFromName(json.value(QStringLiteral("outcome")).toString())) {
        JobOutcome outcome;
        outcome.kind = *kind;
        outcome.detail = json.value(QStringLiteral("outcomeDetail")).toString();
        // -1 stands for "no exit status", since 0 would claim that the program ended well.
        outcome.exitStatus = json.value(QStringLiteral("exitStatus")).toInt(-1);
        outcome.signal = json.value(QStringLiteral("signal")).toInt();
        record.outcome = outcome;
    }
    record.summary = json.value(QStringLiteral("summary")).toString();
    record.created = timeFrom(json.value(QStringLiteral("created")));
    record.started = timeFrom(json.value(QStringLiteral("started")));
    record.ended = timeFrom(json.value(QStringLiteral("ended")));
    const QJsonObject results = json.value(QStringLiteral("results")).toObject();
    record.figures.energy = doubleIn(results, "energy");
    record.figures.gap = doubleIn(results, "gap");
    record.figures.cycles = intIn(results, "cycles");
    // Has three outcomes: true, false, or left empty when the record holds null, which plain
    // toBool() would turn into false.
    if (results.value(QStringLiteral("converged")).isBool())
        record.figures.converged = results.value(QStringLiteral("converged")).toBool();
    record.figures.imaginaryCount = intIn(results, "imaginaryCount");
    record.figures.freeEnergy = doubleIn(results, "freeEnergy");
    const QJsonObject process = json.value(QStringLiteral("process")).toObject();
    record.process.pid = qint64(process.value(QStringLiteral("pid")).toDouble());
    // Reverses the text form used by the writer; a missing or unreadable number gives 0.
    record.process.startTime = process.value(QStringLiteral("startTime")).toString().toULongLong();
    record.process.schedulerJobId = process.value(QStringLiteral("schedulerJobId")).toString();
    record.process.cluster = process.value(QStringLiteral("cluster")).toString();
    const QJsonObject machine = json.value(QStringLiteral("machine")).toObject();
    record.machine = MachineIdentity{machine.value(QStringLiteral("host")).toString(),
                                     machine.value(QStringLiteral("bootId")).toString()};
    return record;
}

// The record's own jobFolder decides where the file goes, so it has to be set. The reason for a
// failure is handed on as replaceFile() gives it.
std::optional<QString> writeJobRecordFile(const JobRecord &record)
{
    return replaceFile(paths::join(record.request.jobFolder, jobRecordFileName),
                       QJsonDocument(jobRecordToJson(record)).toJson(), FileSync::BeforeRename);
}

// Every failure, from opening the file to checking the record, is returned as a text that starts
// with the path, so that a caller reading many folders can show it as it is.
std::variant<JobRecord, QString> readJobRecordFile(const QString &path)
{
    Result<RegularFile> file = RegularFile::open(path);
    if (const QString *why = errorOf(file))
        return QStringLiteral("%1: %2").arg(path, *why);
    // A record is a few kB; what a larger file holds past its first MB is not read.
    const Result<QByteArray> bytes = std::get<RegularFile>(file).read(0, 1 << 20);
    if (const QString *why = errorOf(bytes))
        return QStringLiteral("%1: %2").arg(path, *why);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(std::get<QByteArray>(bytes), &error);
    // Covers text that does not parse as well as valid JSON whose top level is no object. A record
    // cut off by the read limit above also ends here, because its closing brace is missing.
    if (!document.isObject())
        return QStringLiteral("%1: not a Tovalin job record (%2)").arg(path, error.errorString());
    std::variant<JobRecord, QString> record = jobRecordFromJson(document.object());
    if (QString *why = std::get_if<QString>(&record))
        return QStringLiteral("%1: %2").arg(path, *why);
    return record;
}
