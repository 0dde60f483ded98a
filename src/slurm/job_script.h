// job.sh, the batch script of one Slurm job, and the sbatch command that submits it.
// The script is meant to be read and, if need be, submitted by hand: its #SBATCH
// lines, a cd into the job folder, the OpenMP and stack settings xtb wants, and the
// same xtb command a job on this computer runs, with xtb's error stream in
// <job name>.err and its exit status in job.exit. Every name and folder is written
// as one shell word, so nothing in them is ever run.
#pragma once

#include "jobs/job_request.h"
#include "slurm_settings.h"

#include <QString>
#include <QStringList>

inline const QString jobScriptName = QStringLiteral("job.sh");
// Holds xtb's exit status once the job's script has run xtb to its end: the job's
// outcome is known from it where the cluster keeps no accounting.
inline const QString exitStatusFileName = QStringLiteral("job.exit");

// The CPUs a job asks for: the setting, else the job's "Number of CPUs" where that is
// a whole number of at least 1, else 1.
int cpusPerTask(const SlurmSettings &settings, const SettingsSnapshot &jobSettings);

// The script's text. jobFolder is the folder as the cluster sees it (the job folder,
// or its copy on the cluster).
QString jobScript(const JobRequest &request, const SlurmSettings &settings,
                  const QString &jobFolder);

// sbatch --parsable with the job name and the output file as arguments (an #SBATCH
// line cannot hold a name with blanks), and the script in jobFolder.
QStringList sbatchArguments(const QString &jobName, const QString &jobFolder);

// <job name>.err: the file xtb's error stream goes to.
QString errorFileName(const QString &jobName);

// The exit status a job.exit file holds; nothing for a missing or half-written file.
std::optional<int> readExitStatusText(const QByteArray &text);
