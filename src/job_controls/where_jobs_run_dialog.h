// "Where jobs run": one choice per registered backend, each with its settings page when
// it has one. Save checks the chosen backend's page, stores every page and the choice
// in settings.ini; a problem is shown in one line and keeps the dialog open, so nothing
// typed is lost.
#pragma once

#include <QDialog>
#include <QVector>

class BackendSettingsPage;
class JobBackends;
class QLabel;
class QRadioButton;
struct SettingsSnapshot;

class WhereJobsRunDialog : public QDialog
{
    Q_OBJECT
  public:
    // jobSettings: the window's settings, for the defaults the pages show.
    WhereJobsRunDialog(const JobBackends &backends, const SettingsSnapshot &jobSettings,
                       const QString &settingsFile, QWidget *parent = nullptr);

    // Saves and closes, or shows why it cannot and stays open.
    void accept() override;

  private:
    struct Choice
    {
        QString backend;
        QRadioButton *button;
        BackendSettingsPage *page; // null for a backend without settings
    };

    void enableChosenPage();
    void showProblem(const QString &line);

    QString settingsFile;
    QVector<Choice> choices;
    QLabel *problem;
};
