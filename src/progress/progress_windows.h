// The progress windows of the main window, one per job: opening a job's window again
// raises the one that is open. The "Jobs" menu opens them from the "Running jobs"
// rows and from the ended jobs; the job history opens them for jobs of any run.
#pragma once

#include "jobs/job_model.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class JobProgressWindow;
class QWidget;
class Ui_MainWindow;

class ProgressWindows : public QObject
{
    Q_OBJECT
  public:
    // The windows belong to `owner` (the main window) and use the window's job model
    // and dialogs as they are when a window opens.
    ProgressWindows(QWidget *owner, Ui_MainWindow &ui);

    // The window of a job of this run, shown and raised; null for an id the job model
    // does not know.
    JobProgressWindow *open(const JobId &id);
    // The window of any job, shown and raised: `job` as stored (by the job history)
    // gives its id, name, folder and, where known, state, outcome and summary. While
    // the job model knows the job, its record there counts instead, and the window
    // follows it.
    JobProgressWindow *open(const JobRecord &job);

    // The open window of the job; null when there is none.
    JobProgressWindow *find(const JobId &id) const;

  signals:
    // A window asks for the settings of a job to run next to be put into the main
    // window (JobProgressWindow::loadSettingsBackRequested).
    void loadSettingsBackRequested(const JobRequest &request);

  private:
    QWidget *owner;
    Ui_MainWindow &ui;
    // A window deletes itself when closed, and drops out of here.
    QHash<JobId, QPointer<JobProgressWindow>> windows;
};
