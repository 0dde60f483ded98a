/*
 * Turns loaded files into structures, and structures with the window's setup into a study plan.
 * structuresOf() reads a file only when it may hold several frames; planStudy() then gives each
 * structure a row, a job request and a frame text at the same index in three lists. Nothing is
 * written here: a frame's text travels in the plan until the folders are made.
 */
#include "study_plan.h"

#include "command/final_command.h"
#include "common/paths.h"
#include "jobs/job_paths.h"
#include "structures/xyz_frames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace {

// An ensemble file of many thousand conformers stays well below this.
constexpr qint64 largestStructureFile = 256 << 20;

// Drops only the last suffix, so "a.b.xyz" gives "a.b". A name such as ".xyz" has nothing before
// its dot and is used whole, as a job needs a name.
QString baseName(const QString &path)
{
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? paths::fileName(path) : name;
}

// The name, or the name with "_2", "_3", … when the study has it already.
QString uniqueName(const QString &name, QSet<QString> &taken)
{
    // Each candidate is tested against all names given so far, including those made here: "water",
    // "water_2", "water" come out as "water", "water_2", "water_3".
    QString unique = name;
    for (int count = 2; taken.contains(unique); ++count)
        unique = QStringLiteral("%1_%2").arg(name).arg(count);
    taken.insert(unique);
    return unique;
}

} // namespace

Result<QVector<StudyStructure>> structuresOf(const QString &path)
{
    StudyStructure whole;
    whole.path = path;
    whole.suggestedName = baseName(path);
    whole.label = paths::fileName(path);
    if (!mayHoldFrames(path))
        return QVector<StudyStructure>{whole};

    // Reading a pipe or a device could block or never end, so only a regular file is opened.
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (info.size() > largestStructureFile)
        return QStringLiteral("too large to read (%1 bytes)").arg(info.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    Result<QVector<XyzFrame>> frames = splitXyzFrames(file.read(largestStructureFile));
    if (const QString *why = errorOf(frames))
        return *why;
    // A file with a single frame is run as the whole file: frame stays 0 and the job uses the
    // loaded file instead of a copy.
    const QVector<XyzFrame> &read = std::get<QVector<XyzFrame>>(frames);
    if (read.size() == 1)
        return QVector<StudyStructure>{whole};

    QVector<StudyStructure> structures;
    structures.reserve(read.size());
    // Numbers are padded to the width of the frame count so that folders sort in frame order: of
    // 120 frames, the seventh is "conformers_007".
    const int digits = QString::number(read.size()).size();
    for (int i = 0; i < read.size(); ++i) {
        StudyStructure frame = whole;
        frame.frame = i + 1;
        frame.frameText = read[i].text;
        frame.suggestedName = QStringLiteral("%1_%2")
                                  .arg(whole.suggestedName)
                                  .arg(i + 1, digits, 10, QLatin1Char('0'));
        frame.label = QStringLiteral("%1 #%2").arg(whole.label).arg(i + 1);
        structures.append(frame);
    }
    return structures;
}

// Any structure whose command cannot be retargeted ends the planning with that error, so a plan
// covers all the structures or does not exist.
Result<StudyPlan> planStudy(const StudySetup &setup, const QVector<StudyStructure> &structures)
{
    if (structures.isEmpty())
        return QStringLiteral("no structures are checked");
    StudyPlan plan;
    Study &study = plan.study;
    study.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    study.name = setup.name;
    study.folder = jobFolderFor(structures.first().path, setup.name);
    study.backend = setup.backend;
    study.atOnce = setup.atOnce;
    study.created = QDateTime::currentDateTimeUtc();
    study.rows.reserve(structures.size());
    plan.requests.reserve(structures.size());
    plan.frameTexts.reserve(structures.size());

    QSet<QString> taken;
    for (const StudyStructure &structure : structures) {
        StudyRow row;
        row.name = uniqueName(structure.suggestedName, taken);
        row.sourcePath = structure.path;
        row.frame = structure.frame;
        row.job = JobId::create();

        JobRequest request;
        request.id = row.job;
        request.jobName = row.name;
        request.jobFolder = paths::join(study.folder, row.name);
        // A frame is written into the job folder as a file of its own.
        request.structurePath =
            structure.frame > 0 ? paths::join(request.jobFolder, row.name + QStringLiteral(".xyz"))
                                : structure.path;
        // The command and the settings get the file's name without its folder, while the request
        // keeps the full path.
        const QString structureFile = paths::fileName(request.structurePath);
        Result<RetargetedCommand> command =
            retargetFinalCommand(setup.finalCommand, setup.settings, structureFile, row.name);
        if (const QString *why = errorOf(command))
            return *why;
        request.finalCommand = std::get<RetargetedCommand>(command).text;
        request.controlInput = setup.controlInput;
        request.xtbFolder = setup.xtbFolder;
        // The snapshot is copied for each job and then given this job's structure and name, as the
        // window's own belong to its current selection.
        request.settings = setup.settings;
        request.settings.selectedStructure = structureFile;
        request.settings.jobName = row.name;
        // The row index is the number of rows so far, so this must run before the row is appended;
        // the first job gets 0.
        request.study = StudyPlace{study.id, int(study.rows.size()), setup.atOnce};

        study.rows.append(row);
        plan.requests.append(request);
        plan.frameTexts.append(structure.frameText);
    }
    return plan;
}

// Takes the lowest free number, so a gap is filled: beside "study_1" and "study_3" it gives
// "study_2". A plain file of that name counts as taken too.
QString nextStudyName(const QString &folder)
{
    const QDir dir(folder);
    for (int number = 1;; ++number) {
        QString name = QStringLiteral("study_%1").arg(number);
        if (!dir.exists(name))
            return name;
    }
}
