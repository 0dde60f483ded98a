// job.sh, the batch script of one Slurm job, and the sbatch command that submits it.
// The script is meant to be read and, if need be, submitted by hand: its #SBATCH
// lines, a cd into the job folder, the OpenMP and stack settings xtb wants, and the
// same xtb command a job on this computer runs, with xtb's error stream in
// <job name>.err and its exit status in job.exit. Every name and folder is written
// as one shell word, so nothing in them is ever run.
//
// A study's jobs go to Slurm as one job array: slurm-array.sh in the study folder
// holds the #SBATCH lines once, and task i runs the job.sh of the study's row i in
// that job's folder, which slurm-tasks/i in the study folder links to. The links, not
// a list of names, lead each task to its folder, because Slurm itself has to find the
// folder too: it writes a task's output to slurm-tasks/%a/slurm-%A_%a.out.
#pragma once

#include "jobs/job_request.h"
#include "slurm_settings.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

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

// Writes the script into the job folder as job.sh, in place of what is there under that
// name (a symbolic link left there is replaced, never written through). The line why
// it could not be written, or nothing.
std::optional<QString> writeJobScript(const JobRequest &request, const SlurmSettings &settings,
                                      const QString &jobFolder);

// sbatch --parsable with the job name, the job folder as its working folder and the
// output file as arguments (an #SBATCH line cannot hold a name with blanks), and the
// script in jobFolder. Name and working folder find the job in the queue when sbatch
// gave no id that could be read.
QStringList sbatchArguments(const QString &jobName, const QString &jobFolder);

// The name Slurm gives a job sbatch submitted with the name (none: empty) and script.
QString slurmJobName(const QString &name, const QString &scriptName);

inline const QString arrayScriptName = QStringLiteral("slurm-array.sh");
inline const QString taskLinksFolderName = QStringLiteral("slurm-tasks");

// Why the jobs cannot go as one array, or nothing: they are one study's, with rows of
// their own, and their folders are side by side in the study folder under names that
// are not the array's own files.
std::optional<QString> arrayProblem(const QVector<JobRequest> &requests);

// The study folder of jobs that can go as one array: their folders' common folder.
QString studyFolderOf(const QVector<JobRequest> &requests);

// Writes what the array needs: each job's job.sh, its folder there being
// <studyFolderThere>/<job folder name>, then slurm-array.sh and the links in
// slurm-tasks into the study folder. The first reason a file could not be written, or
// nothing.
std::optional<QString> writeArrayFiles(const QVector<JobRequest> &requests,
                                       const SlurmSettings &settings,
                                       const QString &studyFolderThere);

// The tasks as sbatch's --array takes them: the rows, in any order, as ranges ("0-5",
// "0,2,4-6"), and "%<atOnce>" after them for a limit on how many run at once (0: none).
QString arrayTasksText(QVector<int> rows, int atOnce);

// slurm-array.sh for the study's jobs (each request's StudyPlace gives its row and the
// limit). studyFolder is the study folder as the cluster sees it; the cluster's number
// of CPUs is the first job's, as for each job of its own.
QString arrayScript(const QVector<JobRequest> &requests, const SlurmSettings &settings,
                    const QString &studyFolder);

// sbatch --parsable with the array's name, the study folder as its working folder and
// each task's output file inside its job folder, and slurm-array.sh in studyFolder.
QStringList arraySbatchArguments(const QString &name, const QString &studyFolder);

// <job name>.err: the file xtb's error stream goes to.
QString errorFileName(const QString &jobName);

// The exit status a job.exit file holds; nothing for a missing or half-written file.
std::optional<int> readExitStatusText(const QByteArray &text);
