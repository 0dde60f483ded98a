/*
 * Keeps the Slurm settings in the [slurm] group of an INI file, checks them and sums them up in a
 * sentence for the user. Values are stored as text, and an empty text means that the setting was
 * not given. Reading and storing check nothing: slurmSettingsProblem() does that on its own, so it
 * has to be asked before values go into a job script or an ssh command. A new setting needs a line
 * in the comparison, in reading and in storing alike.
 */
#include "slurm_settings.h"

#include "cluster_access.h"
#include "config/settings_file.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace {

// The keys of [slurm] and the words their choices are stored as.
const QString group = QStringLiteral("slurm");
// These words are in users' files already. If sshWord changed, a stored "ssh" would be read as
// this computer, because reading compares with that word alone.
const QString thisComputerWord = QStringLiteral("this_computer");
const QString sshWord = QStringLiteral("ssh");

// isSpace() covers tabs, line breaks and other Unicode spaces as well as the plain blank.
bool hasWhiteSpace(const QString &text)
{
    for (const QChar c : text)
        if (c.isSpace())
            return true;
    return false;
}

bool matchesWhole(const QString &pattern, const QString &text)
{
    // anchoredPattern() puts the whole pattern in a group before anchoring it, so each alternative
    // of an "a|b" pattern has to match the entire text. Case is ignored: "4g" and "UNLIMITED"
    // pass.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption)
        .match(text)
        .hasMatch();
}

// A value that goes into an "#SBATCH --name=value" line: sbatch splits those lines on
// blanks.
std::optional<QString> sbatchValueProblem(const char *label, const QString &value)
{
    if (hasWhiteSpace(value))
        return QStringLiteral("%1: \"%2\" holds a blank or a line break").arg(label, value);
    return std::nullopt;
}

std::optional<QString> extraLinesProblem(const QString &lines)
{
    // A line that is not a comment would be a command of the job script.
    for (const QString &line : lines.split(QLatin1Char('\n'))) {
        // The "#" must be the very first character, so an indented "  #SBATCH" line is reported.
        // Blank lines and ordinary comments pass.
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            return QStringLiteral("Extra #SBATCH lines: \"%1\" is not an #SBATCH line").arg(line);
    }
    return std::nullopt;
}

std::optional<QString> sshProblem(const SlurmSettings &s)
{
    if (auto problem = sshDestinationProblem({s.host, s.port, s.user}))
        return problem;
    // The remote folder is checked only without a shared file system.
    if (!s.sharedFilesystem)
        return remoteFolderProblem(s.remoteFolder);
    return std::nullopt;
}

} // namespace

bool operator==(const SlurmSettings &a, const SlurmSettings &b)
{
    // A field missing here would let two different settings compare as equal.
    return a.partition == b.partition && a.timeLimit == b.timeLimit &&
           a.cpusPerTask == b.cpusPerTask && a.memory == b.memory && a.account == b.account &&
           a.qos == b.qos && a.extraLines == b.extraLines && a.xtbFolder == b.xtbFolder &&
           a.overSsh == b.overSsh && a.host == b.host && a.port == b.port && a.user == b.user &&
           a.remoteFolder == b.remoteFolder && a.sharedFilesystem == b.sharedFilesystem;
}

SlurmSettings readSlurmSettings(const QString &settingsFile)
{
    QSettings file(settingsFile, QSettings::IniFormat);
    file.beginGroup(group);
    const auto text = [&file](const char *key) {
        return file.value(QLatin1String(key), QString()).toString();
    };
    SlurmSettings s;
    s.partition = text("partition");
    s.timeLimit = text("time_limit");
    s.cpusPerTask = text("cpus_per_task");
    s.memory = text("memory");
    s.account = text("account");
    s.qos = text("qos");
    s.extraLines = text("extra_sbatch_lines");
    s.xtbFolder = text("xtb_folder");
    s.overSsh = text("reached_by") == sshWord;
    s.host = text("ssh_host");
    // An empty or unreadable port becomes 0, which stands for "not given"; storeSlurmSettings()
    // writes 0 back as an empty text.
    s.port = text("ssh_port").toInt();
    s.user = text("ssh_user");
    s.remoteFolder = text("remote_folder");
    s.sharedFilesystem = text("shared_filesystem") == QLatin1String("true");
    return s;
}

bool slurmSettingsStored(const QString &settingsFile)
{
    // Storing writes every key, empty ones too, so the group is there afterwards even if the user
    // filled in nothing.
    return QSettings(settingsFile, QSettings::IniFormat).childGroups().contains(group);
}

std::optional<QString> storeSlurmSettings(const QString &settingsFile, const SlurmSettings &s)
{
    QSettings file(settingsFile, QSettings::IniFormat);
    file.beginGroup(group);
    const auto store = [&file](const char *key, const QString &value) {
        file.setValue(QLatin1String(key), value);
    };
    store("partition", s.partition);
    store("time_limit", s.timeLimit);
    store("cpus_per_task", s.cpusPerTask);
    store("memory", s.memory);
    store("account", s.account);
    store("qos", s.qos);
    store("extra_sbatch_lines", s.extraLines);
    store("xtb_folder", s.xtbFolder);
    store("reached_by", s.overSsh ? sshWord : thisComputerWord);
    store("ssh_host", s.host);
    store("ssh_port", s.port == 0 ? QString() : QString::number(s.port));
    store("ssh_user", s.user);
    store("remote_folder", s.remoteFolder);
    store("shared_filesystem",
          s.sharedFilesystem ? QStringLiteral("true") : QStringLiteral("false"));
    // Closes the group first, so that writeSettingsFile() gets the file at its top level.
    file.endGroup();
    return writeSettingsFile(file);
}

// Returns the first problem only, in the order of the checks. Empty fields pass.
std::optional<QString> slurmSettingsProblem(const SlurmSettings &s)
{
    if (auto problem = sbatchValueProblem("Partition", s.partition))
        return problem;
    // Takes one to three numbers joined by colons, with or without days in front: "30", "2:00:00",
    // "1-12", "1-12:30:00". Only the shape is checked, not the range of each number.
    if (!s.timeLimit.isEmpty() &&
        !matchesWhole(QStringLiteral("[0-9]+(:[0-9]+){0,2}|[0-9]+-[0-9]+(:[0-9]+){0,2}|"
                                     "unlimited|infinite"),
                      s.timeLimit))
        return QStringLiteral("Time limit: \"%1\" is not a Slurm time such as 30, 2:00:00 "
                              "or 1-12 (days-hours)")
            .arg(s.timeLimit);
    // One to six digits without a leading zero: "16" passes, while "0", "08" and "1000000" do not.
    if (!s.cpusPerTask.isEmpty() && !matchesWhole(QStringLiteral("[1-9][0-9]{0,5}"), s.cpusPerTask))
        return QStringLiteral("CPUs per task: \"%1\" is not a whole number of at least 1")
            .arg(s.cpusPerTask);
    // Whole numbers with at most one unit letter: "500" and "4G" pass, "4GB" and "1.5G" do not.
    if (!s.memory.isEmpty() && !matchesWhole(QStringLiteral("[0-9]+[KMGT]?"), s.memory))
        return QStringLiteral("Memory: \"%1\" is not a size such as 500M or 4G").arg(s.memory);
    if (auto problem = sbatchValueProblem("Account", s.account))
        return problem;
    if (auto problem = sbatchValueProblem("QOS", s.qos))
        return problem;
    if (auto problem = extraLinesProblem(s.extraLines))
        return problem;
    if (s.xtbFolder.contains(QLatin1Char('\n')))
        return QStringLiteral("xtb folder on the cluster: a line break is not allowed");
    // SSH fields left over from an earlier choice do not matter while jobs are submitted from this
    // computer.
    if (s.overSsh)
        return sshProblem(s);
    return std::nullopt;
}

// With host login1 and partition short over SSH this gives "Jobs run on the Slurm cluster at
// login1 (partition short, over SSH)"; with neither SSH nor a partition the brackets are left out.
QString whereJobsRun(const SlurmSettings &s)
{
    QString text = QStringLiteral("Jobs run on the Slurm cluster");
    if (s.overSsh)
        text += QStringLiteral(" at ") + s.host;
    QStringList details;
    if (!s.partition.isEmpty())
        details << QStringLiteral("partition ") + s.partition;
    if (s.overSsh)
        details << QStringLiteral("over SSH");
    if (!details.isEmpty())
        text += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}
