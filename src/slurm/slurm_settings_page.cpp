/*
 * Builds a form from the given Slurm settings and turns what the fields hold back into settings.
 * The constructor creates the widgets, writes the values in with fill() and only then connects the
 * two switches that grey out SSH fields. From then on the widgets hold the state: settings() reads
 * them anew on each call, and both problem() and store() go through it, so they work on the same
 * trimmed values. store() does not ask problem() first; that order is up to the caller.
 */
#include "slurm_settings_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLineEdit *lineField(const char *name, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    return field;
}

QRadioButton *choice(const char *name, const QString &text)
{
    auto *button = new QRadioButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

SlurmSettingsPage::SlurmSettingsPage(const SlurmSettings &settings, int defaultCpus,
                                     QWidget *parent)
    : BackendSettingsPage(parent)
{
    setObjectName(QStringLiteral("slurmSettingsPage"));
    partition = lineField("partition", QStringLiteral("the cluster's default partition"));
    timeLimit =
        lineField("timeLimit", QStringLiteral("the partition's limit; e.g. 30, 2:00:00, 1-12"));
    // With defaultCpus 4 the hint begins "4: the job's". It is a placeholder only: a field left
    // empty comes out of settings() as an empty string, not as 4.
    cpusPerTask = lineField(
        "cpusPerTask",
        QStringLiteral("%1: the job's \"Number of CPUs\", 1 when that is empty").arg(defaultCpus));
    memory = lineField("memory", QStringLiteral("the cluster's default; e.g. 500M, 4G"));
    account = lineField("account", QStringLiteral("your default account"));
    qos = lineField("qos", QStringLiteral("the default QOS"));
    extraLines = new QPlainTextEdit;
    extraLines->setObjectName(QStringLiteral("extraLines"));
    extraLines->setPlaceholderText(QStringLiteral("#SBATCH --constraint=avx2"));
    // Tab moves on to the next field instead of putting a tab character into the #SBATCH lines.
    extraLines->setTabChangesFocus(true);
    extraLines->setFixedHeight(extraLines->fontMetrics().lineSpacing() * 4);
    xtbFolder = lineField("xtbFolder", QStringLiteral("the xtb folder of this computer"));

    // Radio buttons under one parent widget exclude each other. Both end up in clusterBox through
    // the reachedBy layout, so they need no button group; with different parents both could be
    // checked at once.
    slurmCommandsHere = choice("slurmCommandsHere",
                               QStringLiteral("Slurm commands on this computer (a login node)"));
    overSsh = choice("overSsh", QStringLiteral("Over SSH"));
    auto *reachedBy = new QVBoxLayout;
    reachedBy->addWidget(slurmCommandsHere);
    reachedBy->addWidget(overSsh);
    // Has to come before sshBox goes into the form and before fill(), since it creates the widgets
    // both of them use.
    buildSshFields();

    clusterBox = new QGroupBox(QStringLiteral("The Slurm cluster"));
    clusterBox->setObjectName(QStringLiteral("clusterBox"));
    auto *form = new QFormLayout(clusterBox);
    form->addRow(QStringLiteral("Partition:"), partition);
    form->addRow(QStringLiteral("Time limit:"), timeLimit);
    form->addRow(QStringLiteral("CPUs per task:"), cpusPerTask);
    form->addRow(QStringLiteral("Memory:"), memory);
    form->addRow(QStringLiteral("Account:"), account);
    form->addRow(QStringLiteral("QOS:"), qos);
    form->addRow(QStringLiteral("Extra #SBATCH lines:"), extraLines);
    form->addRow(QStringLiteral("xtb folder on the cluster:"), xtbFolder);
    form->addRow(QStringLiteral("Reached by:"), reachedBy);
    form->addRow(sshBox);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(clusterBox);

    fill(settings);
    // slurmCommandsHere needs no connection: choosing it unchecks overSsh, which emits toggled as
    // well.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(overSsh),
                                    static_cast<QAbstractButton *>(sharedFilesystem)})
        connect(button, &QAbstractButton::toggled, this, &SlurmSettingsPage::enableWhatCounts);
    // toggled comes only with a change, and fill() ran before the connections, so the first state
    // has to be set by hand.
    enableWhatCounts();
}

void SlurmSettingsPage::buildSshFields()
{
    host = lineField("host", QStringLiteral("login.cluster.example.org"));
    user = lineField("user", QStringLiteral("ssh's choice"));
    port = new QSpinBox;
    port->setObjectName(QStringLiteral("port"));
    // The special text appears only at the minimum, so the range has to start at 0. setValue()
    // clamps to it: 70000 would become 65535.
    port->setRange(0, 65535);
    // 0 leaves the port to ssh (22, or what its configuration says for the host).
    port->setSpecialValueText(QStringLiteral("ssh's choice"));
    remoteFolder = lineField("remoteFolder",
                             QStringLiteral("/scratch/me/tovalin: one folder per job below it"));
    sharedFilesystem = new QCheckBox(
        QStringLiteral("Shared filesystem: the cluster sees this computer's files under the same "
                       "paths, so nothing is copied"));
    sharedFilesystem->setObjectName(QStringLiteral("sharedFilesystem"));

    sshBox = new QGroupBox(QStringLiteral("Over SSH"));
    sshBox->setObjectName(QStringLiteral("sshBox"));
    auto *form = new QFormLayout(sshBox);
    form->addRow(QStringLiteral("Host:"), host);
    form->addRow(QStringLiteral("User:"), user);
    form->addRow(QStringLiteral("Port:"), port);
    form->addRow(QStringLiteral("Remote base folder:"), remoteFolder);
    form->addRow(sharedFilesystem);
}

void SlurmSettingsPage::fill(const SlurmSettings &s)
{
    partition->setText(s.partition);
    timeLimit->setText(s.timeLimit);
    cpusPerTask->setText(s.cpusPerTask);
    memory->setText(s.memory);
    account->setText(s.account);
    qos->setText(s.qos);
    extraLines->setPlainText(s.extraLines);
    xtbFolder->setText(s.xtbFolder);
    (s.overSsh ? overSsh : slurmCommandsHere)->setChecked(true);
    host->setText(s.host);
    user->setText(s.user);
    port->setValue(s.port);
    remoteFolder->setText(s.remoteFolder);
    sharedFilesystem->setChecked(s.sharedFilesystem);
}

// The SSH fields count when the cluster is reached over SSH, the remote folder unless
// the filesystem is shared.
void SlurmSettingsPage::enableWhatCounts()
{
    // Disabling the box greys out remoteFolder too; its own state, set below, is remembered and
    // counts again once the box is enabled. Greyed fields keep their text and settings() still
    // reads them, so a switch away from SSH and back loses no host or folder.
    sshBox->setEnabled(overSsh->isChecked());
    remoteFolder->setEnabled(!sharedFilesystem->isChecked());
}

SlurmSettings SlurmSettingsPage::settings() const
{
    SlurmSettings s;
    s.partition = partition->text().trimmed();
    s.timeLimit = timeLimit->text().trimmed();
    s.cpusPerTask = cpusPerTask->text().trimmed();
    s.memory = memory->text().trimmed();
    s.account = account->text().trimmed();
    s.qos = qos->text().trimmed();
    // Not trimmed, unlike the single-line fields: blank lines and indentation stay as typed.
    s.extraLines = extraLines->toPlainText();
    s.xtbFolder = xtbFolder->text().trimmed();
    s.overSsh = overSsh->isChecked();
    s.host = host->text().trimmed();
    s.user = user->text().trimmed();
    s.port = port->value();
    s.remoteFolder = remoteFolder->text().trimmed();
    s.sharedFilesystem = sharedFilesystem->isChecked();
    return s;
}

std::optional<QString> SlurmSettingsPage::problem() const
{
    return slurmSettingsProblem(settings());
}

std::optional<QString> SlurmSettingsPage::store(const QString &settingsFile) const
{
    return storeSlurmSettings(settingsFile, settings());
}
