// What each job asks Slurm for and how the cluster is reached. Kept in settings.ini in
// the group [slurm]; reading and writing it leaves every other key of the file as it
// was. Whether jobs go to the cluster is the file's choice of backend
// (jobs/where_jobs_run.h).
#pragma once

#include <QString>

#include <optional>

struct SlurmSettings
{
    // What a job asks for; an empty field is left to the cluster's defaults.
    QString partition;
    QString timeLimit;   // Slurm's forms: "30", "2:00:00", "1-12", ...
    QString cpusPerTask; // empty: the job's "Number of CPUs", else 1
    QString memory;      // "4G", "500M", ...
    QString account;
    QString qos;
    // Further #SBATCH lines, written into job.sh as they are.
    QString extraLines;
    // The folder of xtb on the cluster; empty: the xtb_path of settings.ini.
    QString xtbFolder;

    // How the Slurm commands are reached: on this computer (a login node), or over
    // SSH, with the job's files copied to a folder there and back.
    bool overSsh = false;
    QString host;
    int port = 0; // 0: ssh's own choice
    QString user; // empty: ssh's own choice
    // Where job folders go on the cluster: one folder per job below it.
    QString remoteFolder;
    // The cluster sees this computer's files under the same paths, so nothing is
    // copied and each job runs in its own job folder.
    bool sharedFilesystem = false;

    friend bool operator==(const SlurmSettings &a, const SlurmSettings &b);
};

// The stored settings; the defaults for what the file does not hold.
SlurmSettings readSlurmSettings(const QString &settingsFile);

// Whether the file holds Slurm settings at all: a cluster has been set up once.
bool slurmSettingsStored(const QString &settingsFile);

// Stores the settings in [slurm]. Returns the reason when the file cannot be written.
std::optional<QString> storeSlurmSettings(const QString &settingsFile,
                                          const SlurmSettings &settings);

// The first thing in the Slurm settings that would make a job fail or the job script
// run something nobody wrote as a command, as one line for the chemist ("Time limit:
// \"2h\" is not a Slurm time such as 30, 2:00:00 or 1-12"); nothing when all is fine.
// The SSH fields count only when the cluster is reached over SSH.
std::optional<QString> slurmSettingsProblem(const SlurmSettings &settings);

// Where jobs run on the cluster, in one line: "Jobs run on the Slurm cluster
// (partition short)", "Jobs run on the Slurm cluster at login.example.org (over SSH)".
QString whereJobsRun(const SlurmSettings &settings);
