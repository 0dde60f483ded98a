// "Where jobs run": on this computer, or as Slurm jobs, with what each job asks the
// cluster for and how the cluster is reached. Save checks the settings and writes them
// into settings.ini; a problem is shown in one line and keeps the dialog open, so
// nothing typed is lost.
#pragma once

#include "slurm_settings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

class JobExecutionDialog : public QDialog
{
    Q_OBJECT
  public:
    // defaultCpus: what a job asks for when "CPUs per task" is left empty.
    JobExecutionDialog(const SlurmSettings &settings, int defaultCpus, const QString &settingsFile,
                       QWidget *parent = nullptr);

    // The settings as the fields show them.
    SlurmSettings settings() const;

    // Saves and closes, or shows why it cannot and stays open.
    void accept() override;

  private:
    void buildClusterFields(int defaultCpus);
    void buildSshFields();
    void fill(const SlurmSettings &settings);
    void enableWhatCounts();
    void showProblem(const QString &line);

    QString settingsFile;
    QRadioButton *onThisComputer;
    QRadioButton *onSlurmCluster;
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
    QLabel *problem;
};
