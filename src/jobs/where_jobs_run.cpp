/*
 * Looks up the choice under the current key, then under the earlier one, and falls back to the
 * local name; storing writes the current key and removes the earlier one.
 */
#include "where_jobs_run.h"

#include "config/settings_file.h"

#include <QSettings>

namespace {

const QString choiceKey = QStringLiteral("jobs/run_on");
// Where the choice was kept before, when the only other place was a Slurm cluster.
const QString earlierChoiceKey = QStringLiteral("slurm/run_on");
const QString earlierSlurmWord = QStringLiteral("slurm");

} // namespace

QString chosenBackend(const QString &settingsFile)
{
    const QSettings file(settingsFile, QSettings::IniFormat);
    QString chosen = file.value(choiceKey).toString();
    if (!chosen.isEmpty())
        return chosen;
    // Any other earlier word, "this_computer" included, falls through to the local name.
    if (file.value(earlierChoiceKey).toString() == earlierSlurmWord)
        return earlierSlurmWord;
    return localBackendName;
}

std::optional<QString> storeChosenBackend(const QString &settingsFile, const QString &name)
{
    QSettings file(settingsFile, QSettings::IniFormat);
    file.setValue(choiceKey, name);
    file.remove(earlierChoiceKey);
    return writeSettingsFile(file);
}
