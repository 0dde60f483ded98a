/*
 * Creates a planned study on disk, row by row, and stops at the first error. The plan's requests
 * and frame texts run in parallel, so one row number serves both. The study file is written last:
 * when a call fails earlier, it has not written that file.
 */
#include "study_folders.h"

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
    // Jobs of one study share their settings and tend to raise the same warning, so lines already
    // passed on are remembered for the whole call.
    QSet<QString> warned;
    const auto warnOnce = [&](const QString &line) {
        if (!warned.contains(line)) {
            warned.insert(line);
            warn(line);
        }
    };
    for (int row = 0; row < plan.requests.size(); ++row) {
        const JobRequest &request = plan.requests[row];
        // A frame becomes the job's structure file in its folder. No sync each: a study
        // of a thousand starts writes a thousand of them while the chemist waits.
        if (!plan.frameTexts[row].isEmpty()) {
            if (!QDir().mkpath(request.jobFolder))
                return QStringLiteral("Error: could not create the job folder ") +
                       request.jobFolder;
            if (const auto error =
                    replaceFile(request.structurePath, plan.frameTexts[row], FileSync::None))
                return QStringLiteral("Error: could not write %1: %2")
                    .arg(request.structurePath, *error);
        }
        // Comes after the frame is written, because for a frame the request's structure path
        // points into this job folder.
        if (auto error = prepareJobFolder(request, warnOnce))
            return error;
    }
    if (const auto error = writeStudyFile(plan.study))
        return QStringLiteral("Error: could not write %1 in %2: %3")
            .arg(studyFileName, plan.study.folder, *error);
    return std::nullopt;
}
