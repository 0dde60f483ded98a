// "RUN JOB": the job folder beside the structure with the copies xtb needs, then the
// job on its backend. Every failing step prints one line and ends the launch; what
// earlier steps made stays.

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "common/paths.h"
#include "config/xtb_folder.h"
#include "job_folder.h"
#include "job_model.h"
#include "job_paths.h"
#include "local_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (const auto error = prepareJobFolder(request)) {
        printLine(*error);
        return;
    }
    if (!QFileInfo::exists(settingsPath)) {
        printLine(QStringLiteral("Error: settings.ini file not found in ") + workingDirectory);
        return;
    }
    if (request.xtbFolder.isEmpty()) {
        printLine(QStringLiteral("Error: xtb_path is not set in settings.ini"));
        return;
    }

    printLine(request.launchCommand());
    JobBackend *backend = backendForNewJobs();
    jobModel->add(request, backend);
    backend->start(request);
    if (backend == localBackend)
        monitor_thread = localBackend->latestWatcher();
}

// A job that has started gets its row, which keeps the job's id: a click follows this
// job's own report and "STOP JOB" stops this job, whatever else runs under its name.
void Ui_MainWindow::listStartedJob(const JobId &id, const JobProcess &process)
{
    const JobRecord *job = jobModel->find(id);
    if (!job)
        return;
    if (process.pid > 0)
        process_ids[job->request.jobName] = pid_t(process.pid);
    auto *row = new QListWidgetItem(job->request.jobName);
    row->setData(jobIdRole, QVariant::fromValue(id));
    listWidget_2->addItem(row);
}
