// Studies from the Jobs menu: "Run on all loaded structures…" (Ctrl+Shift+Return) runs
// the window's setup over the loaded structures as one study, "Studies" lists the
// studies the history holds and opens each in its window. A study goes to its backend
// as a whole: on this computer its jobs take turns in its slots, on a cluster it is
// one job array. After a restart, every study with jobs left is followed again, its
// waiting jobs start again under the same limit, and its window opens.
#pragma once

#include "jobs/job_model.h"
#include "studies/study_plan.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class JobHistory;
class ProgressWindows;
class QAction;
class QMainWindow;
class QMenu;
class StudyTableModel;
class StudyWindow;
class Ui_MainWindow;

class StudyControls : public QObject
{
    Q_OBJECT
  public:
    StudyControls(QMainWindow *window, Ui_MainWindow *ui, QMenu *jobsMenu, JobHistory *history,
                  ProgressWindows *progress);

    QAction *runOnAllAction() const { return runOnAll; }
    QMenu *studiesMenu() const { return studies; }

    // Opens "Run on all loaded structures…" and runs the study it is given.
    void runOnAllLoadedStructures();
    // The window of the study in the folder (tovalin-study.json), shown and raised;
    // null, with the line printed, when the folder holds no readable study.
    StudyWindow *openStudy(const QString &folder);
    // The open window of a study; null when there is none.
    StudyWindow *windowOf(const QString &studyId) const;

    // Once the jobs an earlier run left are followed again: one line for each study
    // whose waiting jobs start again, and the window of every study with jobs left.
    void resume(const QVector<JobRecord> &unfinished);

  private:
    void launch(const StudySetup &given, const QVector<StudyStructure> &structures);
    void addInTurns(const StudyPlan &plan, JobBackend *backend, int from);
    // The window of a study whose table follows the job model.
    StudyWindow *show(StudyTableModel *model);
    void stopStudy(const Study &study);
    void runAgain(const Study &study, const QVector<int> &rows);
    void listStudies();

    QMainWindow *window;
    Ui_MainWindow *ui;
    JobHistory *history;
    ProgressWindows *progress;
    QAction *runOnAll;
    QMenu *studies;
    QHash<QString, QPointer<StudyWindow>> windows;
};
