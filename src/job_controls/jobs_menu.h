// The "Jobs" menu beside the window's own menus, and the job windows it opens. It is
// added to a window that setupUi has built, and leaves everything setupUi made as it
// is: the menu comes after "Help", and a double click on a "Running jobs" row opens
// the job's progress window while a single click does what it always did. It also
// keeps the job history: every job of the run is recorded, and the jobs an earlier run
// left running are followed again on the backend that ran them.
#pragma once

#include "history/job_history_window.h"
#include "jobs/job_id.h"

#include <QObject>
#include <QPointer>

class JobHistory;
class QAction;
class ProgressWindows;
class QMainWindow;
class QMenu;
class StudyControls;
class Ui_MainWindow;

class JobsMenu : public QObject
{
    Q_OBJECT
  public:
    // Lives as long as the window, whose child it is. The history is the file at the
    // path (by default jobs.sqlite in the user's data folder).
    JobsMenu(QMainWindow *window, Ui_MainWindow *ui, const QString &historyPath = QString());

    QMenu *menu() const { return jobsMenu; }
    // The jobs of this run that have ended, newest first, each named by the line that
    // says how it ended; an entry opens the job's progress window.
    QMenu *endedJobsMenu() const { return endedJobs; }
    QAction *jobHistoryAction() const { return showHistory; }
    QAction *importFoldersAction() const { return importFolders; }
    JobHistory *history() const { return jobHistory; }
    // The history window, once it has been opened.
    JobHistoryWindow *historyWindow() const { return historyView; }
    // The jobs' progress windows, one per job.
    ProgressWindows *progressWindows() const { return progress; }
    // Running the window's setup over many structures, and the studies' windows.
    StudyControls *studies() const { return studyControls; }

    // How many ended jobs the menu lists.
    static constexpr int endedJobsListed = 20;

  private:
    void listEndedJob(const JobId &id);
    void openHistoryWindow();
    void importJobFolders();

    QMainWindow *window;
    Ui_MainWindow *ui;
    JobHistory *jobHistory;
    QMenu *jobsMenu;
    QAction *showHistory;
    QAction *importFolders;
    QMenu *endedJobs;
    QPointer<JobHistoryWindow> historyView;
    ProgressWindows *progress;
    StudyControls *studyControls;
};
