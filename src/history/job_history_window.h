// Jobs > "Job history": every job the history holds, newest first, sortable by each
// column and filtered by a text and by study; for the chosen job: its progress window,
// its folder, its settings put back into the main window, its row taken out of the
// history, or the window of its study.
#pragma once

#include "jobs/job_model.h"

#include <QWidget>

class Dialogs;
class HistoryTableModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class JobHistoryWindow : public QWidget
{
    Q_OBJECT
  public:
    JobHistoryWindow(const QString &historyPath, Dialogs *dialogs, QWidget *parent = nullptr);

    QTableView *table() const { return view; }
    HistoryTableModel *model() const { return rows; }

    // The history has changed: read it again, keeping the chosen job chosen.
    void refresh();

  signals:
    void showProgressRequested(const JobRecord &record);
    void loadSettingsBackRequested(const JobRecord &record);
    void removeRequested(const JobId &id);
    // The study of the chosen job, by its folder.
    void openStudyRequested(const QString &studyFolder);

  private:
    std::optional<JobRecord> chosenJob();
    void openFolder();
    void removeChosen();
    void updateButtons();
    void fillStudyFilter();
    void say(const QString &line);

    QString historyPath;
    Dialogs *dialogs;
    HistoryTableModel *rows;
    QComboBox *studyFilter;
    QLineEdit *filter;
    QTableView *view;
    QLabel *message;
    QPushButton *showProgress;
    QPushButton *openFolderButton;
    QPushButton *loadSettingsBack;
    QPushButton *removeButton;
    QPushButton *openStudyButton;
};
