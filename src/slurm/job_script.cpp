/*
 * Turns a job request and the cluster settings into batch script text and the sbatch arguments
 * that submit it, and writes the scripts into the job and study folders. A script is put together
 * from a comment header, the #SBATCH lines and the shell body, in that order, because sbatch stops
 * reading options at the first command. For a study, arrayProblem has to find nothing first;
 * writeArrayFiles then writes each job's own script and link and, last, the array script that
 * leads the tasks to them.
 */
#include "job_script.h"

#include "common/paths.h"
#include "common/shell_word.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <QRegularExpression>

#include <algorithm>

namespace {

// Gives 0 for text that is no whole number of at least 1, which cpusPerTask takes as not set: " 8
// " gives 8, while "", "0", "-2" and "4x" give 0.
int positiveNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok && number > 0 ? number : 0;
}

// Scripts are made anew at each start, for an array by the thousand: no sync each.
std::optional<QString> writeScript(const QString &path, const QString &text)
{
    if (const auto error = replaceFile(path, text.toLocal8Bit(), FileSync::None))
        return QStringLiteral("could not write %1: %2").arg(path, *error);
    return std::nullopt;
}

// Text inside a comment line: a line break in it would end the comment and make the
// rest a command.
QString commentText(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return text;
}

QString sbatchLine(const char *option, const QString &value)
{
    if (value.isEmpty())
        return {};
    return QStringLiteral("#SBATCH --%1=%2\n").arg(QLatin1String(option), value);
}

// sbatch replaces %j, %x, ... in the output file's name and reads %% as a plain %.
// In a name with a backslash it replaces nothing, drops each single backslash and
// reads \\ as one: there the file is named slurm-%j.out as written.
QString outputPattern(const QString &jobFolder)
{
    // /data/50% becomes /data/50%%, which sbatch reads back as one %. /data/50%\a becomes
    // /data/50%\\a and keeps its single %, since nothing is replaced there. The file name is
    // joined on after this, so its %j is never doubled.
    QString folder = jobFolder;
    if (folder.contains(QLatin1Char('\\')))
        folder.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    else
        folder.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return paths::join(folder, QStringLiteral("slurm-%j.out"));
}

// The lines that say what the script is and how it is submitted by hand.
QString scriptHeader(const QString &what, const QStringList &sbatchArguments)
{
    QStringList submitWords{QStringLiteral("sbatch")};
    for (const QString &argument : sbatchArguments.mid(1)) // without --parsable
        submitWords << shellWord(argument);
    // Both texts go in with one arg call, so a %1 or %2 inside a job or folder name is left as it
    // is; a second call would take it for a place to fill.
    return QStringLiteral("#!/bin/bash\n"
                          "# %1, written by Tovalin. To submit it by hand:\n"
                          "#   %2\n")
        .arg(commentText(what), commentText(submitWords.join(QLatin1Char(' '))));
}

// The #SBATCH lines the settings give, every job alike.
QString sbatchOptionLines(const SlurmSettings &settings, int cpus)
{
    QString lines;
    lines += sbatchLine("partition", settings.partition);
    lines += sbatchLine("time", settings.timeLimit);
    lines += sbatchLine("cpus-per-task", QString::number(cpus));
    lines += sbatchLine("mem", settings.memory);
    lines += sbatchLine("account", settings.account);
    lines += sbatchLine("qos", settings.qos);
    const QString extra = settings.extraLines.trimmed();
    if (!extra.isEmpty())
        lines += extra + QLatin1Char('\n');
    return lines;
}

} // namespace

int cpusPerTask(const SlurmSettings &settings, const SettingsSnapshot &jobSettings)
{
    if (const int cpus = positiveNumber(settings.cpusPerTask))
        return cpus;
    if (const int cpus = positiveNumber(jobSettings.cpus))
        return cpus;
    return 1;
}

QString errorFileName(const QString &jobName)
{
    return jobName + QStringLiteral(".err");
}

// Two folders are in play: the file is written to request.jobFolder on this computer, while
// jobFolder only goes into the text, as the path the script changes to on the cluster.
std::optional<QString> writeJobScript(const JobRequest &request, const SlurmSettings &settings,
                                      const QString &jobFolder)
{
    return writeScript(paths::join(request.jobFolder, jobScriptName),
                       jobScript(request, settings, jobFolder));
}

// --parsable has to stay first, because scriptHeader drops the first word by its position. The
// script's path has to stay last: sbatch hands any words after it to the script as arguments.
QStringList sbatchArguments(const QString &jobName, const QString &jobFolder)
{
    QStringList arguments{QStringLiteral("--parsable")};
    // Without a name sbatch names the job after its script.
    if (!jobName.isEmpty())
        arguments << QStringLiteral("--job-name=") + jobName;
    arguments << QStringLiteral("--chdir=") + jobFolder
              << QStringLiteral("--output=") + outputPattern(jobFolder)
              << paths::join(jobFolder, jobScriptName);
    return arguments;
}

QString slurmJobName(const QString &name, const QString &scriptName)
{
    return name.isEmpty() ? scriptName : name;
}

QString jobScript(const JobRequest &request, const SlurmSettings &settings,
                  const QString &jobFolder)
{
    // One number serves both the cpus-per-task line and OMP_NUM_THREADS, so the two cannot drift
    // apart.
    const int cpus = cpusPerTask(settings, request.settings);
    QString script = scriptHeader(QStringLiteral("The xtb job ") + shellWord(request.jobName),
                                  sbatchArguments(request.jobName, jobFolder));
    script += sbatchOptionLines(settings, cpus);

    // The same xtb command as on this computer, from the cluster's xtb where one is set.
    JobRequest onCluster = request;
    if (!settings.xtbFolder.isEmpty())
        onCluster.xtbFolder = settings.xtbFolder;
    // The cd comes before the steps with relative names, so job.exit and the .err file land in the
    // job folder. Removing job.exit before xtb runs keeps an earlier run's status from being read
    // as this one's when the job is killed midway.
    script +=
        QStringLiteral("\n"
                       "# Slurm starts the script in the job folder, or in /tmp where it cannot.\n"
                       "cd %1 || exit 1\n"
                       "rm -f %2\n"
                       "export OMP_NUM_THREADS=%3\n"
                       "export OMP_STACKSIZE=4G\n"
                       "ulimit -s unlimited\n"
                       "# xtb writes its report line by line, so that it can be followed while the "
                       "job runs.\n"
                       "export %4\n"
                       "# xtb's error stream; its last line says how xtb ended.\n"
                       "exec 2> %5\n")
            .arg(shellWord(jobFolder), exitStatusFileName, QString::number(cpus),
                 QLatin1String(unbufferedReportSetting), shellWord(errorFileName(request.jobName)));
    script += onCluster.launchCommand() + QLatin1Char('\n');
    // $? has to be read directly after the xtb command, since the echo would replace it. The same
    // status goes to the file and to Slurm, as the script's own.
    script += QStringLiteral("status=$?\n"
                             "echo \"$status\" > %1\n"
                             "exit \"$status\"\n")
                  .arg(exitStatusFileName);
    return script;
}

std::optional<QString> arrayProblem(const QVector<JobRequest> &requests)
{
    if (requests.isEmpty())
        return QStringLiteral("no jobs");
    const StudyPlace &first = requests.first().study;
    const QString studyFolder = paths::folderPart(requests.first().jobFolder);
    QSet<int> rows;
    for (const JobRequest &request : requests) {
        const QString name = paths::fileName(request.jobFolder);
        if (!request.study.isSet() || request.study.studyId != first.studyId ||
            request.study.atOnce != first.atOnce)
            return QStringLiteral("the jobs are not of one study");
        // A row becomes a task number and the name of a link, so no two jobs may share one; a
        // negative row is turned down under the same message.
        if (request.study.row < 0 || rows.contains(request.study.row))
            return QStringLiteral("the rows of the study repeat");
        if (paths::folderPart(request.jobFolder) != studyFolder || name.isEmpty())
            return QStringLiteral("the job folders are not side by side");
        if (name == arrayScriptName || name == taskLinksFolderName)
            return QStringLiteral("a job folder is named %1").arg(name);
        rows.insert(request.study.row);
    }
    return std::nullopt;
}

QString studyFolderOf(const QVector<JobRequest> &requests)
{
    return paths::folderPart(requests.value(0).jobFolder);
}

// Stops at the first failure and leaves in place what was written before it. The array script
// comes last, after the scripts and links it relies on.
std::optional<QString> writeArrayFiles(const QVector<JobRequest> &requests,
                                       const SlurmSettings &settings,
                                       const QString &studyFolderThere)
{
    const QString studyFolder = studyFolderOf(requests);
    const QString links = paths::join(studyFolder, taskLinksFolderName);
    if (!QDir().mkpath(links))
        return QStringLiteral("could not make %1").arg(links);
    for (const JobRequest &request : requests) {
        const QString name = paths::fileName(request.jobFolder);
        if (auto error = writeJobScript(request, settings, paths::join(studyFolderThere, name)))
            return error;
        // Relative, so that it leads to the job's folder on the cluster too.
        const QString link = paths::join(links, QString::number(request.study.row));
        QFile::remove(link); // of an earlier run in this study folder
        // QFile::link does not overwrite, hence the removal before it, which takes away the old
        // link and not the folder it led to. For row 3 and a job folder mol3, slurm-tasks/3 points
        // to ../mol3.
        if (!QFile::link(QStringLiteral("../") + name, link))
            return QStringLiteral("could not make the link %1").arg(link);
    }
    return writeScript(paths::join(studyFolder, arrayScriptName),
                       arrayScript(requests, settings, studyFolderThere));
}

// Rows 6,0,4,2,5 with a limit of 3 are sorted to 0,2,4,5,6 and give "0,2,4-6%3". A range grows
// only while the next row is exactly one higher, so rows have to be distinct: 3,3,4 would give
// "3,3-4".
QString arrayTasksText(QVector<int> rows, int atOnce)
{
    std::sort(rows.begin(), rows.end());
    QStringList ranges;
    for (int first = 0; first < rows.size();) {
        int last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        ranges << (last == first ? QString::number(rows[first])
                                 : QStringLiteral("%1-%2").arg(rows[first]).arg(rows[last]));
        first = last + 1;
    }
    QString text = ranges.join(QLatin1Char(','));
    if (atOnce > 0)
        text += QLatin1Char('%') + QString::number(atOnce);
    return text;
}

QStringList arraySbatchArguments(const QString &name, const QString &studyFolder)
{
    QStringList arguments{QStringLiteral("--parsable")};
    if (!name.isEmpty())
        arguments << QStringLiteral("--job-name=") + name;
    // Named from the working folder, the output file's name holds no folder name that
    // sbatch could read % or \\ in.
    arguments << QStringLiteral("--chdir=") + studyFolder
              << QStringLiteral("--output=%1/%a/slurm-%A_%a.out").arg(taskLinksFolderName)
              << paths::join(studyFolder, arrayScriptName);
    return arguments;
}

QString arrayScript(const QVector<JobRequest> &requests, const SlurmSettings &settings,
                    const QString &studyFolder)
{
    Q_ASSERT(!requests.isEmpty());
    QVector<int> rows;
    for (const JobRequest &request : requests)
        rows << request.study.row;
    const QString name = paths::fileName(studyFolder);
    QString script = scriptHeader(QStringLiteral("The xtb study %1, its %2 jobs as one job array")
                                      .arg(shellWord(name), QString::number(requests.size())),
                                  arraySbatchArguments(name, studyFolder));
    script += sbatchLine("array", arrayTasksText(rows, requests.first().study.atOnce));
    // The array has one CPU number for all its tasks, taken from the first job. The #SBATCH lines
    // in each job.sh are plain comments to the bash that runs it, so they change nothing here.
    script += sbatchOptionLines(settings, cpusPerTask(settings, requests.first().settings));
    // exec puts job.sh in place of this shell, so its exit status becomes the task's.
    script += QStringLiteral("\n"
                             "# Task i runs the job of the study's row i, with that job's own "
                             "job.sh.\n"
                             "cd %1/\"$SLURM_ARRAY_TASK_ID\" || exit 1\n"
                             "exec bash %2\n")
                  .arg(shellWord(paths::join(studyFolder, taskLinksFolderName)), jobScriptName);
    return script;
}

std::optional<int> readExitStatusText(const QByteArray &text)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}$"));
    const QString trimmed = QString::fromLatin1(text).trimmed();
    // Trimming drops the line break echo wrote. "137" gives 137; empty text, "-1" and "1234" fail
    // the pattern, and "256" passes it but is more than an exit status can be.
    if (!number.match(trimmed).hasMatch() || trimmed.toInt() > 255)
        return std::nullopt;
    return trimmed.toInt();
}
