// Where jobs run, shown and chosen in the Jobs menu: one exclusive entry per registered
// backend, the checked one saying where RUN JOB sends the next job ("Jobs run on this
// computer", "Jobs run on the Slurm cluster at login.example.org (over SSH)"), and
// "Where jobs run…", the dialog that sets the backends up. A backend's entry is
// disabled until it has been set up. settings.ini is the one record: the entries are
// read from it whenever the menu opens, and each choice is written there at once.
#pragma once

#include <QHash>
#include <QObject>

struct BackendKind;
class QAction;
class QActionGroup;
class QMenu;
class Ui_MainWindow;

class WhereJobsRunMenu : public QObject
{
    Q_OBJECT
  public:
    // Adds the entries at the end of the menu, whose child this becomes.
    WhereJobsRunMenu(QMenu *jobsMenu, Ui_MainWindow *ui);

    // Shows what settings.ini says.
    void refresh();

  private:
    void addEntry(const BackendKind &kind);
    void choose(const QString &backend);
    void openDialog();

    Ui_MainWindow *ui;
    QMenu *jobsMenu;
    QActionGroup *choices;
    QHash<QString, QAction *> entries; // by backend name
    QAction *setUp;
};
