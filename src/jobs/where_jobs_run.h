// Where RUN JOB sends new jobs: the name of the chosen backend (job_backends.h), kept in
// settings.ini as [jobs] run_on. Files written before the choice was a name hold it as
// [slurm] run_on, "slurm" or "this_computer", and are read as they were meant.
#pragma once

#include <QString>

#include <optional>

// The name of the backend that runs jobs on this computer.
inline const QString localBackendName = QStringLiteral("local");

// The chosen backend's name; localBackendName when the file chooses none.
QString chosenBackend(const QString &settingsFile);

// Stores the choice. Returns the reason when the file cannot be written.
std::optional<QString> storeChosenBackend(const QString &settingsFile, const QString &name);
