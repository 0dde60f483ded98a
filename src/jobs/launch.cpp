// "RUN JOB": the job folder beside the structure, the copies xtb needs, and the
// shell that runs xtb there. Every failing step prints one line and ends the launch;
// what earlier steps made stays.

#include "app/dialogs.h"
#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "config/xtb_folder.h"
#include "file_copy.h"
#include "job_paths.h"
#include "shell_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Anything under the name counts, a dangling link too.
bool somethingExistsAt(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

std::optional<QString> makeFolder(const QString &folder)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return QString::fromLocal8Bit(error.message().c_str());
    return std::nullopt;
}

bool reportCopy(const QString &source, const QString &destination)
{
    if (const auto error = copyFileWithMode(source, destination)) {
        printLine(
            QStringLiteral("Error: could not copy %1 to %2: %3").arg(source, destination, *error));
        return false;
    }
    return true;
}

} // namespace

// GFN0-xTB reads its parameters from its working directory. A missing file is only
// warned about; a file that exists and cannot be copied ends the launch.
bool Ui_MainWindow::copyGfn0Parameters(const QString &jobFolder)
{
    const QString name = QStringLiteral("param_gfn0-xtb.txt");
    const QString source = paths::join(readXtbFolder(settingsFileName), name);
    if (!QFileInfo(source).isFile()) {
        printLine(QStringLiteral("Warning: param_gfn0-xtb.txt not found in xtb directory"));
        return true;
    }
    return reportCopy(source, paths::join(jobFolder, name));
}

void Ui_MainWindow::run_xtb_calculation()
{
    const QString workingDirectory = QDir::currentPath();
    const QString jobName = lineEdit->text();
    const QString structurePath = lineEdit_18->text();
    const QString jobFolder = jobFolderFor(structurePath, jobName);

    if (somethingExistsAt(jobFolder) &&
        !dialogs->askYesNo(QStringLiteral("Warning"),
                           QStringLiteral("The folder for this job already exists and running the "
                                          "job again might overwrite existing results.\n"
                                          "Do you want to continue?")))
        return;

    if (const auto error = makeFolder(jobFolder)) {
        printLine(
            QStringLiteral("Error: could not create the job folder %1: %2").arg(jobFolder, *error));
        return;
    }
    if (!reportCopy(structurePath, paths::join(jobFolder, paths::fileName(structurePath))))
        return;
    if (comboBox_2->currentText() == QLatin1String("GFN0-xTB") && !copyGfn0Parameters(jobFolder))
        return;
    const QString inputFile = paths::join(jobFolder, QStringLiteral("input.inp"));
    if (const auto error = writeTextFile(inputFile, textEdit_5->toPlainText())) {
        printLine(QStringLiteral("Error: could not write %1: %2").arg(inputFile, *error));
        return;
    }

    const QString settingsPath = paths::join(workingDirectory, settingsFileName);
    if (!QFileInfo::exists(settingsPath)) {
        printLine(QStringLiteral("Error: settings.ini file not found in ") + workingDirectory);
        return;
    }
    const QString xtbFolder = readXtbFolder(settingsPath);
    if (xtbFolder.isEmpty()) {
        printLine(QStringLiteral("Error: xtb_path is not set in settings.ini"));
        return;
    }

    const QString command = launchCommand(xtbFolder, lineEdit_2->text());
    printLine(command);
    auto started = startShell(command, jobFolder);
    if (const QString *error = std::get_if<QString>(&started)) {
        printLine(
            QStringLiteral("Error: could not start /bin/sh in %1: %2").arg(jobFolder, *error));
        return;
    }
    ShellProcess &shell = std::get<ShellProcess>(started);
    process_ids[jobName] = shell.pid;
    shellPidfds[jobName] = std::move(shell.pidfd);

    // The row keeps its job's report path, so a click follows this job's own report
    // whatever structure is selected by then.
    auto *row = new QListWidgetItem(jobName);
    row->setData(Qt::UserRole, outputFileFor(structurePath, jobName));
    listWidget_2->addItem(row);

    const pid_t pid = shell.pid;
    monitor_thread =
        watchers.start([this, jobName, pid] { monitor_process(jobName, pid); }).get_id();
}
