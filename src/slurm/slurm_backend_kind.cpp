/*
 * Describes Slurm to the window as one entry in its list of backends: fixed names and texts, plus
 * functions that create the backend, pass it settings and build its page. The functions that need
 * settings read them afresh from the file they are handed, so a changed file counts at the next
 * call.
 */
#include "slurm_backend_kind.h"

#include "job_script.h"
#include "slurm_backend.h"
#include "slurm_settings_page.h"

BackendKind slurmBackendKind()
{
    BackendKind kind;
    kind.name = QStringLiteral("slurm");
    kind.menuEntryName = QStringLiteral("actionRunJobsOnSlurm");
    kind.choiceName = QStringLiteral("onSlurmCluster");
    kind.choiceText = QStringLiteral("On a Slurm cluster");
    kind.settingsGroup = QStringLiteral("slurm");
    // Starts on default settings; the stored ones arrive through readSettings below.
    kind.make = [] { return new SlurmBackend(SlurmSettings()); };
    kind.whereJobsRun = [](const QString &settingsFile) {
        return whereJobsRun(readSlurmSettings(settingsFile));
    };
    kind.isSetUp = slurmSettingsStored;
    // Read at each RUN JOB, as the xtb folder is.
    kind.readSettings = [](JobBackend &backend, const QString &settingsFile) {
        // The cast is unchecked, so only a backend created by make may come here.
        static_cast<SlurmBackend &>(backend).setSettings(readSlurmSettings(settingsFile));
    };
    kind.settingsPage = [](const QString &settingsFile, const SettingsSnapshot &jobSettings,
                           QWidget *parent) -> BackendSettingsPage * {
        return new SlurmSettingsPage(readSlurmSettings(settingsFile), cpusPerTask({}, jobSettings),
                                     parent);
    };
    return kind;
}
