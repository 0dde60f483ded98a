/*
 * Builds a form from a SlurmSettings value, reads the form back into such a value and saves it.
 * The constructor makes the widgets, fills them and only then connects the switches that grey out
 * the fields without effect. On Save, accept() takes the fields through settings(), has them
 * checked, stores them and closes the dialog. At the first trouble showProblem() puts one line
 * under the fields instead, and the dialog stays.
 */
#include "job_execution_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The field has no parent yet: it gets one when it is put into a layout that belongs to a widget.
QLineEdit *lineField(const char *name, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    return field;
}

// Radio buttons exclude each other among the children of one parent. The layouts give the pair
// "this computer" or "Slurm cluster" to the dialog and the pair "commands here" or "over SSH" to
// the cluster's box, so the two choices stay independent without a button group. Moving a button
// to another parent would change which ones switch each other off.
QRadioButton *choice(const char *name, const QString &text)
{
    auto *button = new QRadioButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

JobExecutionDialog::JobExecutionDialog(const SlurmSettings &settings, int defaultCpus,
                                       const QString &settingsFile, QWidget *parent)
    : QDialog(parent), settingsFile(settingsFile)
{
    setObjectName(QStringLiteral("jobExecutionDialog"));
    setWindowTitle(QStringLiteral("Where jobs run"));
    setModal(true);

    onThisComputer = choice("onThisComputer", QStringLiteral("On this computer"));
    onSlurmCluster = choice("onSlurmCluster", QStringLiteral("On a Slurm cluster"));
    // Also makes the SSH box and the radio buttons inside it, so it has to run before the layout,
    // fill() and the connections below use them.
    buildClusterFields(defaultCpus);

    problem = new QLabel;
    problem->setObjectName(QStringLiteral("problem"));
    problem->setStyleSheet(QStringLiteral("color: #b00020"));
    // The line can hold typed text, paths and system errors; as plain text, a "<" in them is not
    // taken for markup.
    problem->setTextFormat(Qt::PlainText);
    problem->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    // accept() is virtual, so Save runs the override below with its checks, not the plain closing
    // of QDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(onThisComputer);
    layout->addWidget(onSlurmCluster);
    layout->addWidget(clusterBox);
    layout->addWidget(problem);
    layout->addWidget(buttons);

    // Filled before the switches are connected, so enableWhatCounts() does not run on half-filled
    // fields. The call after the loop sets the first state, also where filling toggled nothing.
    fill(settings);
    // One button of each pair is enough: choosing its partner unchecks it, which emits toggled()
    // too.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(onSlurmCluster), static_cast<QAbstractButton *>(overSsh),
          static_cast<QAbstractButton *>(sharedFilesystem)})
        connect(button, &QAbstractButton::toggled, this, &JobExecutionDialog::enableWhatCounts);
    enableWhatCounts();
}

void JobExecutionDialog::buildClusterFields(int defaultCpus)
{
    partition = lineField("partition", QStringLiteral("the cluster's default partition"));
    timeLimit =
        lineField("timeLimit", QStringLiteral("the partition's limit; e.g. 30, 2:00:00, 1-12"));
    // The placeholder shows the number a job would get if the field stays empty, for example "4:
    // the job's …" when defaultCpus is 4.
    cpusPerTask = lineField(
        "cpusPerTask",
        QStringLiteral("%1: the job's \"Number of CPUs\", 1 when that is empty").arg(defaultCpus));
    memory = lineField("memory", QStringLiteral("the cluster's default; e.g. 500M, 4G"));
    account = lineField("account", QStringLiteral("your default account"));
    qos = lineField("qos", QStringLiteral("the default QOS"));
    extraLines = new QPlainTextEdit;
    extraLines->setObjectName(QStringLiteral("extraLines"));
    extraLines->setPlaceholderText(QStringLiteral("#SBATCH --constraint=avx2"));
    // Without this the Tab key would write a tab into the text and keep the keyboard user in this
    // field.
    extraLines->setTabChangesFocus(true);
    extraLines->setFixedHeight(extraLines->fontMetrics().lineSpacing() * 4);
    xtbFolder = lineField("xtbFolder", QStringLiteral("the xtb folder of this computer"));

    slurmCommandsHere = choice("slurmCommandsHere",
                               QStringLiteral("Slurm commands on this computer (a login node)"));
    overSsh = choice("overSsh", QStringLiteral("Over SSH"));
    auto *reachedBy = new QVBoxLayout;
    reachedBy->addWidget(slurmCommandsHere);
    reachedBy->addWidget(overSsh);
    // Has to come before sshBox is added to the form below, as it creates that box.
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
}

void JobExecutionDialog::buildSshFields()
{
    host = lineField("host", QStringLiteral("login.cluster.example.org"));
    user = lineField("user", QStringLiteral("ssh's choice"));
    port = new QSpinBox;
    port->setObjectName(QStringLiteral("port"));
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

// Checking one button of a pair unchecks the other, so only the chosen one is set. Each field that
// settings() reads is set here; one left out would be saved with its widget's default over the
// stored value.
void JobExecutionDialog::fill(const SlurmSettings &s)
{
    (s.runOnSlurm ? onSlurmCluster : onThisComputer)->setChecked(true);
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

// The cluster's fields count for jobs on the cluster, the SSH fields when it is
// reached over SSH, the remote folder unless the filesystem is shared.
void JobExecutionDialog::enableWhatCounts()
{
    // Disabling a box disables everything in it. The SSH box lies inside the cluster's box, so
    // with "On this computer" chosen its fields are grey even while "Over SSH" is checked.
    // Disabled fields keep their contents, so switching back and forth loses nothing.
    clusterBox->setEnabled(onSlurmCluster->isChecked());
    sshBox->setEnabled(overSsh->isChecked());
    remoteFolder->setEnabled(!sharedFilesystem->isChecked());
}

// Reads disabled fields as well, so the cluster's details are still saved while jobs run on this
// computer. White space around the one-line fields is dropped here, so a field holding only blanks
// counts as empty.
SlurmSettings JobExecutionDialog::settings() const
{
    SlurmSettings s;
    s.runOnSlurm = onSlurmCluster->isChecked();
    s.partition = partition->text().trimmed();
    s.timeLimit = timeLimit->text().trimmed();
    s.cpusPerTask = cpusPerTask->text().trimmed();
    s.memory = memory->text().trimmed();
    s.account = account->text().trimmed();
    s.qos = qos->text().trimmed();
    // Kept as typed; jobScript() trims it when it writes the script.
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

// Checks first, writes second, closes last: settings with a problem do not reach the file, and a
// failed write leaves the dialog open with the typed values.
void JobExecutionDialog::accept()
{
    const SlurmSettings chosen = settings();
    if (const auto line = slurmSettingsProblem(chosen))
        return showProblem(*line);
    if (const auto error = storeSlurmSettings(settingsFile, chosen))
        return showProblem(QStringLiteral("Could not write %1: %2").arg(settingsFile, *error));
    // Named with its class, as a plain accept() would call this override again without end.
    QDialog::accept();
}

// The line stays visible until the next problem replaces it or the dialog closes.
void JobExecutionDialog::showProblem(const QString &line)
{
    problem->setText(line);
    problem->show();
}
