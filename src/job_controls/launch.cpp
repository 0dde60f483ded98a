// "RUN JOB": the job folder beside the structure with the copies xtb needs, then the
// job on its backend. Every failing step prints one line and ends the launch; what
// earlier steps made stays.

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "common/paths.h"
#include "config/xtb_folder.h"
#include "jobs/job_backends.h"
#include "jobs/job_folder.h"
#include "jobs/job_model.h"
#include "jobs/job_paths.h"
#include "jobs/local_backend.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Anything under the name counts, a dangling link too.
bool somethingExistsAt(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

void Ui_MainWindow::run_xtb_calculation()
{
    const QString workingDirectory = QDir::currentPath();
    JobRequest request;
    request.jobName = lineEdit->text();
    request.structurePath = lineEdit_18->text();
    request.jobFolder = jobFolderFor(request.structurePath, request.jobName);

    if (somethingExistsAt(request.jobFolder) &&
        !dialogs->askYesNo(QStringLiteral("Warning"),
                           QStringLiteral("The folder for this job already exists and running the "
                                          "job again might overwrite existing results.\n"
                                          "Do you want to continue?")))
        return;

    const QString settingsPath = paths::join(workingDirectory, settingsFileName);
    request.id = JobId::create();
    request.finalCommand = lineEdit_2->text();
    request.controlInput = textEdit_5->toPlainText();
    request.xtbFolder = readXtbFolder(settingsPath);
    request.settings = readSettings();
    if (const auto error = prepareJobFolder(request, printLine)) {
        printLine(*error);
        return;
    }
    if (const auto problem = xtbSetupProblem(workingDirectory, request.xtbFolder)) {
        printLine(*problem);
        return;
    }

    printLine(request.launchCommand());
    JobBackend *backend = backends->forNewJobs(settingsFileName);
    jobModel->add(request, backend);
    backend->start(request);
    // The watcher of a job on this computer is the window's latest.
    if (const auto *local = qobject_cast<LocalBackend *>(backend))
        monitor_thread = local->latestWatcher();
}
