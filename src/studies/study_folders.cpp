#include "study_folders.h"

#include "common/paths.h"
#include "common/text_file.h"
#include "jobs/job_folder.h"
#include "study_file.h"

#include <QDir>
#include <QFile>
#include <QSet>

std::optional<QString> writeStudyFolders(const StudyPlan &plan,
                                         const std::function<void(const QString &)> &warn)
{
    if (!QDir().mkpath(plan.study.folder))
        return QStringLiteral("Error: could not create the study folder ") + plan.study.folder;
    const QString frames = paths::join(plan.study.folder, QStringLiteral(".frames"));
    if (!QDir().mkpath(frames))
        return QStringLiteral("Error: could not create the folder ") + frames;
    QSet<QString> warned;
    const auto warnOnce = [&](const QString &line) {
        if (!warned.contains(line)) {
            warned.insert(line);
            warn(line);
        }
    };
    for (int row = 0; row < plan.requests.size(); ++row) {
        const JobRequest &request = plan.requests[row];
        if (plan.frameTexts[row].isEmpty()) {
            if (const auto error = prepareJobFolder(request, warnOnce))
                return error;
            continue;
        }
        // The frame is copied in as any structure is, from a file of its own under
        // the name it has there, which goes again once copied.
        JobRequest fromFrame = request;
        fromFrame.structurePath = paths::join(frames, paths::fileName(request.structurePath));
        if (const auto error = replaceFile(fromFrame.structurePath, plan.frameTexts[row]))
            return QStringLiteral("Error: could not write %1: %2")
                .arg(fromFrame.structurePath, *error);
        const std::optional<QString> error = prepareJobFolder(fromFrame, warnOnce);
        QFile::remove(fromFrame.structurePath);
        if (error)
            return error;
    }
    QDir().rmdir(frames);
    if (const auto error = writeStudyFile(plan.study))
        return QStringLiteral("Error: could not write %1 in %2: %3")
            .arg(studyFileName, plan.study.folder, *error);
    return std::nullopt;
}
