// The Slurm cluster's page in "Where jobs run…": what each job asks the cluster for and
// how the cluster is reached.
#pragma once

#include "job_controls/backend_settings_page.h"
#include "slurm_settings.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

class SlurmSettingsPage : public BackendSettingsPage
{
    Q_OBJECT
  public:
    // defaultCpus: what a job asks for when "CPUs per task" is left empty.
    SlurmSettingsPage(const SlurmSettings &settings, int defaultCpus, QWidget *parent = nullptr);

    // The settings as the fields show them.
    SlurmSettings settings() const;

    std::optional<QString> problem() const override;
    std::optional<QString> store(const QString &settingsFile) const override;

  private:
    void buildSshFields();
    void fill(const SlurmSettings &settings);
    void enableWhatCounts();

    QGroupBox *clusterBox;
    QLineEdit *partition;
    QLineEdit *timeLimit;
    QLineEdit *cpusPerTask;
    QLineEdit *memory;
    QLineEdit *account;
    QLineEdit *qos;
    QPlainTextEdit *extraLines;
    QLineEdit *xtbFolder;
    QRadioButton *slurmCommandsHere;
    QRadioButton *overSsh;
    QGroupBox *sshBox;
    QLineEdit *host;
    QLineEdit *user;
    QSpinBox *port;
    QLineEdit *remoteFolder;
    QCheckBox *sharedFilesystem;
};
