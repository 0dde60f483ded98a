/*
 * Turns a study into JSON text and back, and stores that text in the study's folder. Writing goes
 * from studyToJson() through writeStudyFile(); reading goes from readStudyFile(), which checks the
 * file itself, to studyFromJson(), which checks the content. The two JSON functions share their
 * key names, so a field added to one needs its counterpart in the other. Errors travel as text,
 * and readStudyFile() puts the path in front of them.
 */
#include "study_file.h"

#include "common/paths.h"
#include "common/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Goes into each written study. On reading, a higher number is refused, while an equal or lower
// one is read; a file without the field counts as 0.
constexpr int formatVersion = 1;
// A row is some 200 bytes: room for a hundred thousand rows.
constexpr qint64 largestStudyFile = 32 << 20;

} // namespace

QString StudyRow::label() const
{
    const QString file = paths::fileName(sourcePath);
    return frame > 0 ? QStringLiteral("%1 #%2").arg(file).arg(frame) : file;
}

QVector<JobId> Study::jobIds() const
{
    QVector<JobId> ids;
    ids.reserve(rows.size());
    for (const StudyRow &row : rows)
        ids.append(row.job);
    return ids;
}

// The creation time is stored in UTC with milliseconds, so it means the same instant when read in
// another time zone. Row order is kept, since a job's place in the study is its row index.
QByteArray studyToJson(const Study &study)
{
    QJsonArray rows;
    for (const StudyRow &row : study.rows)
        rows.append(QJsonObject{{QStringLiteral("name"), row.name},
                                {QStringLiteral("source"), row.sourcePath},
                                {QStringLiteral("frame"), row.frame},
                                {QStringLiteral("job"), row.job.toText()}});
    const QJsonObject json{
        {QStringLiteral("format"), QStringLiteral("tovalin-study")},
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("id"), study.id},
        {QStringLiteral("name"), study.name},
        {QStringLiteral("folder"), study.folder},
        {QStringLiteral("backend"), study.backend},
        {QStringLiteral("atOnce"), study.atOnce},
        {QStringLiteral("created"), study.created.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("rows"), rows},
    };
    return QJsonDocument(json).toJson();
}

Result<Study> studyFromJson(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // A text that fails to parse gives an empty document and so an empty object; the test below
    // then refuses it along with JSON of another format.
    const QJsonObject json = document.object();
    if (!document.isObject() ||
        json.value(QStringLiteral("format")).toString() != QLatin1String("tovalin-study"))
        return QStringLiteral("not a Tovalin study");
    if (json.value(QStringLiteral("version")).toInt() > formatVersion)
        return QStringLiteral("written by a newer Tovalin (format %1)")
            .arg(json.value(QStringLiteral("version")).toInt());
    // A missing key, or one of the wrong type, reads as an empty string or 0. The checks below
    // therefore cover absent fields as well as bad ones.
    Study study;
    study.id = json.value(QStringLiteral("id")).toString();
    study.name = json.value(QStringLiteral("name")).toString();
    study.folder = json.value(QStringLiteral("folder")).toString();
    study.backend = json.value(QStringLiteral("backend")).toString();
    study.atOnce = json.value(QStringLiteral("atOnce")).toInt();
    study.created =
        QDateTime::fromString(json.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
    if (study.id.isEmpty() || study.name.isEmpty() || study.atOnce < 0)
        return QStringLiteral("the study has no id, no name or a negative limit");
    if (!json.value(QStringLiteral("rows")).isArray() ||
        json.value(QStringLiteral("rows")).toArray().isEmpty())
        return QStringLiteral("the study has no rows");
    const QJsonArray rows = json.value(QStringLiteral("rows")).toArray();
    study.rows.reserve(rows.size());
    for (const QJsonValue &value : rows) {
        // A value that is not an object becomes an empty one and is refused below for having no
        // name.
        const QJsonObject row = value.toObject();
        StudyRow read;
        read.name = row.value(QStringLiteral("name")).toString();
        read.sourcePath = row.value(QStringLiteral("source")).toString();
        read.frame = row.value(QStringLiteral("frame")).toInt();
        read.job = JobId::fromText(row.value(QStringLiteral("job")).toString());
        // One bad row refuses the whole study. The rows before it have all been appended, so
        // size() + 1 is its number counted from 1: after two good rows the message says row 3.
        if (read.name.isEmpty() || read.job.isNull() || read.frame < 0)
            return QStringLiteral("row %1 of the study has no name or no job")
                .arg(study.rows.size() + 1);
        study.rows.append(read);
    }
    return study;
}

std::optional<QString> writeStudyFile(const Study &study)
{
    // Asks for a sync before the rename, unlike the frame files, as this one file is what a
    // restart reads the study from.
    return replaceFile(paths::join(study.folder, studyFileName), studyToJson(study),
                       FileSync::BeforeRename);
}

Result<Study> readStudyFile(const QString &folder)
{
    const QString path = paths::join(folder, studyFileName);
    // A pipe or a device under the name would never end.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1: no study file there").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    // The size is tested before anything is read, and the read below has the same bound, so a file
    // that grows in between still cannot fill the memory.
    if (file.size() > largestStudyFile)
        return QStringLiteral("%1: too large for a study (%2 bytes)").arg(path).arg(file.size());
    Result<Study> study = studyFromJson(file.read(largestStudyFile));
    if (const QString *why = errorOf(study))
        return QStringLiteral("%1: %2").arg(path, *why);
    return study;
}
