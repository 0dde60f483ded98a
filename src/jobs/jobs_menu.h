// The "Jobs" menu beside the window's own menus, and the job windows it opens. It is
// added to a window that setupUi has built, and leaves everything setupUi made as it
// is: the menu comes after "Help", and a double click on a "Running jobs" row opens
// the job's progress window while a single click does what it always did.
#pragma once

#include "job_id.h"

#include <QObject>

class ProgressWindows;
class QMainWindow;
class QMenu;
class Ui_MainWindow;

class JobsMenu : public QObject
{
    Q_OBJECT
  public:
    // Lives as long as the window, whose child it is.
    JobsMenu(QMainWindow *window, Ui_MainWindow *ui);

    QMenu *menu() const { return jobsMenu; }
    // The jobs of this run that have ended, newest first, each named by the line that
    // says how it ended; an entry opens the job's progress window.
    QMenu *endedJobsMenu() const { return endedJobs; }
    // The jobs' progress windows, one per job.
    ProgressWindows *progressWindows() const { return progress; }

    // How many ended jobs the menu lists.
    static constexpr int endedJobsListed = 20;

  private:
    void listEndedJob(const JobId &id);

    Ui_MainWindow *ui;
    QMenu *jobsMenu;
    QMenu *endedJobs;
    ProgressWindows *progress;
};
