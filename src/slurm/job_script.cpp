/*
 * Builds the batch script's text and the sbatch arguments of one job, and reads the exit status
 * that the script leaves behind. jobScript() takes its CPU count from cpusPerTask() and the submit
 * line in its head from sbatchArguments(), so the line for submitting by hand follows the same
 * arguments. Nothing here touches a file: text goes in and text comes out.
 */
#include "job_script.h"

#include "common/paths.h"
#include "common/shell_word.h"

#include <QRegularExpression>

namespace {

// 0 stands for "no usable number": " 4 " gives 4, while an empty text, "0", "-2", "2.5" and a
// number too large for an int give 0.
int positiveNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok && number > 0 ? number : 0;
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

// An empty value gives no line at all, which leaves the choice to the cluster. "2:00:00" for time
// gives "#SBATCH --time=2:00:00".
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
    // Only one of the two escapes applies: /data/50% becomes /data/50%%/slurm-%j.out, and the %j
    // appended afterwards stays a pattern for the job's id.
    QString folder = jobFolder;
    if (folder.contains(QLatin1Char('\\')))
        folder.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    else
        folder.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return paths::join(folder, QStringLiteral("slurm-%j.out"));
}

} // namespace

// A setting that is not a positive number falls through like an empty one: "x" with a job that
// says 8 gives 8.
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

QStringList sbatchArguments(const QString &jobName, const QString &jobFolder)
{
    // Has to stay the first argument: jobScript() drops it by position.
    QStringList arguments{QStringLiteral("--parsable")};
    // Without a name sbatch names the job after its script.
    if (!jobName.isEmpty())
        arguments << QStringLiteral("--job-name=") + jobName;
    // The script comes last, because sbatch hands whatever follows it to the script as arguments.
    arguments << QStringLiteral("--output=") + outputPattern(jobFolder)
              << paths::join(jobFolder, jobScriptName);
    return arguments;
}

QString jobScript(const JobRequest &request, const SlurmSettings &settings,
                  const QString &jobFolder)
{
    const int cpus = cpusPerTask(settings, request.settings);
    QStringList submitWords{QStringLiteral("sbatch")};
    // mid(1) leaves out --parsable, which only shapes the reply for a program to read.
    for (const QString &argument : sbatchArguments(request.jobName, jobFolder).mid(1))
        submitWords << shellWord(argument);

    QString script = QStringLiteral("#!/bin/bash\n");
    script += QStringLiteral("# The xtb job %1, written by Tovalin. To submit it by hand:\n")
                  .arg(commentText(shellWord(request.jobName)));
    script += QStringLiteral("#   ") + commentText(submitWords.join(QLatin1Char(' '))) +
              QLatin1Char('\n');
    // sbatch stops looking for #SBATCH lines at the first command, so all of them, the extra lines
    // included, have to stand above the cd.
    script += sbatchLine("partition", settings.partition);
    script += sbatchLine("time", settings.timeLimit);
    script += sbatchLine("cpus-per-task", QString::number(cpus));
    script += sbatchLine("mem", settings.memory);
    script += sbatchLine("account", settings.account);
    script += sbatchLine("qos", settings.qos);
    const QString extra = settings.extraLines.trimmed();
    if (!extra.isEmpty())
        script += extra + QLatin1Char('\n');

    // The same xtb command as on this computer, from the cluster's xtb where one is set.
    JobRequest onCluster = request;
    if (!settings.xtbFolder.isEmpty())
        onCluster.xtbFolder = settings.xtbFolder;
    // The texts are filled in with one arg() call, so a folder name that itself holds "%2" is not
    // replaced again. The rm drops an old status before xtb runs, so a job killed midway leaves
    // none. The error stream is redirected after the cd, which puts its file into the job folder.
    script +=
        QStringLiteral("\n"
                       "# Slurm starts the script in the folder sbatch was run in.\n"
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
    // $? holds the status of the last command only, so it has to be saved right after xtb's
    // command. The final exit hands it on to Slurm, which would otherwise see the status of the
    // echo.
    script += QStringLiteral("status=$?\n"
                             "echo \"$status\" > %1\n"
                             "exit \"$status\"\n")
                  .arg(exitStatusFileName);
    return script;
}

std::optional<int> readExitStatusText(const QByteArray &text)
{
    // One to three digits up to 255: "0\n" gives 0, while an empty text, "-1" and "300" give
    // nothing.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}$"));
    const QString trimmed = QString::fromLatin1(text).trimmed();
    if (!number.match(trimmed).hasMatch() || trimmed.toInt() > 255)
        return std::nullopt;
    return trimmed.toInt();
}
