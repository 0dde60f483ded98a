// The main window: one plain class that owns every widget, action and timer of the
// window as a member named by its object name, and every handler as a method.
// Its methods are defined beside the subsystem they serve (app/, structures/,
// info/, ...); this header is the one place that lists them all.
#pragma once

#include "indicators/system_figures.h"
#include "jobs/job_backend.h"
#include "jobs/report_pane_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

class Dialogs;
class JobBackends;
class JobModel;
class JobMonitor;
class ReportWatch;
class StructureConstraints;
struct SettingsSnapshot;

class Ui_MainWindow
{
  public:
    // Skeleton.
    QWidget *centralwidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QFrame *frame_new = nullptr;

    // Main panel, in creation order.
    QTextEdit *textEdit_3 = nullptr;
    QLabel *label = nullptr;
    QPushButton *pushButton_4 = nullptr;
    QLabel *label_9 = nullptr;
    QPushButton *pushButton = nullptr;
    QTabWidget *tabWidget = nullptr;
    QWidget *tab = nullptr;
    QWidget *tab_2 = nullptr;
    QWidget *tab_3 = nullptr;

    // "General settings" page.
    QFrame *frame_8 = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *label_6 = nullptr;
    QComboBox *comboBox_2 = nullptr;
    QLabel *label_54 = nullptr;
    QLabel *label_55 = nullptr;
    QLabel *label_12 = nullptr;
    QComboBox *comboBox_6 = nullptr;
    QLabel *label_56 = nullptr;
    QLabel *label_57 = nullptr;
    QLabel *label_11 = nullptr;
    QComboBox *comboBox_5 = nullptr;
    QCheckBox *checkBox_10 = nullptr;
    QCheckBox *checkBox = nullptr;
    QFrame *frame = nullptr;
    QLabel *label_21 = nullptr;
    QComboBox *comboBox_12 = nullptr;
    QLabel *label_20 = nullptr;
    QComboBox *comboBox_11 = nullptr;
    QLabel *label_31 = nullptr;
    QLineEdit *lineEdit_6 = nullptr;

    // "QM settings" page.
    QFrame *frame_6 = nullptr;
    QCheckBox *checkBox_4 = nullptr;
    QFrame *frame_4 = nullptr;
    QCheckBox *checkBox_8 = nullptr;
    QLabel *label_32 = nullptr;
    QLineEdit *lineEdit_7 = nullptr;
    QLabel *label_39 = nullptr;
    QLineEdit *lineEdit_11 = nullptr;
    QLabel *label_43 = nullptr;
    QLineEdit *lineEdit_12 = nullptr;
    QCheckBox *checkBox_20 = nullptr;
    QFrame *frame_14 = nullptr;
    QLabel *label_22 = nullptr;
    QLineEdit *lineEdit_14 = nullptr;
    QCheckBox *checkBox_18 = nullptr;
    QCheckBox *checkBox_19 = nullptr;
    QCheckBox *checkBox_28 = nullptr;
    QCheckBox *checkBox_2 = nullptr;
    QFrame *frame_2 = nullptr;
    QLabel *label_18 = nullptr;
    QComboBox *comboBox_10 = nullptr;
    QLabel *label_17 = nullptr;
    QComboBox *comboBox_9 = nullptr;
    QLabel *label_19 = nullptr;
    QLineEdit *lineEdit_4 = nullptr;
    QLabel *label_41 = nullptr;
    QFrame *frame_7 = nullptr;
    QCheckBox *checkBox_7 = nullptr;
    QFrame *frame_15 = nullptr;
    QLabel *label_8 = nullptr;
    QComboBox *comboBox_15 = nullptr;
    QCheckBox *checkBox_9 = nullptr;
    QFrame *frame_16 = nullptr;
    QLabel *label_40 = nullptr;
    QComboBox *comboBox_18 = nullptr;
    QCheckBox *checkBox_3 = nullptr;
    QFrame *frame_3 = nullptr;
    QCheckBox *checkBox_15 = nullptr;
    QCheckBox *checkBox_16 = nullptr;
    QCheckBox *checkBox_13 = nullptr;
    QCheckBox *checkBox_17 = nullptr;
    QCheckBox *checkBox_14 = nullptr;
    QCheckBox *checkBox_21 = nullptr;
    QCheckBox *checkBox_22 = nullptr;
    QCheckBox *checkBox_23 = nullptr;
    QCheckBox *checkBox_24 = nullptr;
    QCheckBox *checkBox_25 = nullptr;
    QCheckBox *checkBox_26 = nullptr;
    QCheckBox *checkBox_27 = nullptr;

    // "MD settings" page.
    QFrame *frame_5 = nullptr;
    QLabel *label_5 = nullptr;
    QComboBox *comboBox_8 = nullptr;
    QWidget *gridLayoutWidget = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_25 = nullptr;
    QLineEdit *lineEdit_8 = nullptr;
    QLabel *label_24 = nullptr;
    QComboBox *comboBox_4 = nullptr;
    QLabel *label_26 = nullptr;
    QLineEdit *lineEdit_9 = nullptr;
    QLabel *label_16 = nullptr;
    QLineEdit *lineEdit_5 = nullptr;
    QLabel *label_10 = nullptr;
    QLineEdit *lineEdit_3 = nullptr;
    QLabel *label_27 = nullptr;
    QLineEdit *lineEdit_10 = nullptr;
    QLabel *label_30 = nullptr;
    QLineEdit *lineEdit_13 = nullptr;
    QLabel *label_28 = nullptr;
    QComboBox *comboBox_16 = nullptr;
    QLabel *label_23 = nullptr;
    QComboBox *comboBox_3 = nullptr;
    QLabel *label_29 = nullptr;
    QComboBox *comboBox_7 = nullptr;
    QLabel *label_42 = nullptr;
    QFrame *frame_13 = nullptr;
    QCheckBox *checkBox_5 = nullptr;
    QCheckBox *checkBox_6 = nullptr;
    QFrame *frame_10 = nullptr;
    QFrame *frame_11 = nullptr;
    QLabel *label_33 = nullptr;
    QComboBox *comboBox_13 = nullptr;
    QFrame *frame_12 = nullptr;
    QLabel *label_38 = nullptr;
    QComboBox *comboBox_14 = nullptr;
    QLabel *label_4 = nullptr;
    QListWidget *listWidget = nullptr;
    QLabel *label_15 = nullptr;
    QPushButton *pushButton_3 = nullptr;
    QPushButton *pushButton_5 = nullptr;
    QLabel *label_2 = nullptr;
    QLineEdit *lineEdit_2 = nullptr;
    QPushButton *pushButton_2 = nullptr;
    QListWidget *listWidget_2 = nullptr;
    QTextEdit *textEdit_5 = nullptr;
    QFrame *frame_17 = nullptr;
    QLabel *label_44 = nullptr;
    QLabel *label_45 = nullptr;
    QLabel *label_46 = nullptr;
    QLabel *label_47 = nullptr;
    QLabel *label_48 = nullptr;
    QLabel *label_49 = nullptr;
    QLabel *label_50 = nullptr;
    QFrame *frame_9 = nullptr;
    QLineEdit *lineEdit_16 = nullptr;
    QLabel *label_37 = nullptr;
    QLabel *label_35 = nullptr;
    QLabel *label_34 = nullptr;
    QLineEdit *lineEdit_17 = nullptr;
    QLineEdit *lineEdit_18 = nullptr;
    QLineEdit *lineEdit_15 = nullptr;
    QLabel *label_36 = nullptr;
    QLabel *label_7 = nullptr;
    QLineEdit *lineEdit = nullptr;
    QLabel *label_13 = nullptr;
    QLabel *label_14 = nullptr;
    QLabel *label_51 = nullptr;
    QLabel *label_52 = nullptr;
    QLabel *label_53 = nullptr;

    // Menus and actions.
    QMenuBar *menubar = nullptr;
    QMenu *menuFile = nullptr;
    QMenu *menuAbout = nullptr;
    QMenu *menuHelp = nullptr;
    QStatusBar *statusbar = nullptr;
    QAction *actionDefine_xtb_path = nullptr;
    QAction *actionvelmora = nullptr;
    QAction *actionHow_to_cite = nullptr;
    QAction *actionInstructions = nullptr;

    // Jobs: the shell's id under each job name launched (the latest launch of a name),
    // the carrier of the watchers' reports, the latest watcher, and the follow timer.
    QMap<QString, pid_t> process_ids;
    JobMonitor *job_monitor = nullptr;
    std::thread::id monitor_thread;
    QTimer *update_timer = nullptr;
    // Resource indicator refreshes, children of centralwidget.
    QTimer *cpu_timer = nullptr;
    QTimer *ram_timer = nullptr;
    QTimer *hdd_timer = nullptr;

    // Made with the window object at start-up: its first CPU reading is the point
    // from which the first CPU figure is measured.
    SystemFigures systemFigures;

    // Where modal dialogs are answered; tests put their own here before acting.
    Dialogs *dialogs = nullptr;

    // The jobs of this run, and every way of running them (this computer first). Each
    // row of "Running jobs" keeps its job's id under this role.
    JobModel *jobModel = nullptr;
    JobBackends *backends = nullptr;
    static constexpr int jobIdRole = Qt::UserRole;

    // The page of tabWidget that only the MD task uses.
    static constexpr int mdSettingsPage = 2;
    // How often the resource indicators and a followed report are refreshed.
    static constexpr int indicatorRefreshMs = 500;
    static constexpr int reportRefreshMs = 1000;

    Ui_MainWindow() = default;
    Ui_MainWindow(const Ui_MainWindow &) = delete;
    Ui_MainWindow &operator=(const Ui_MainWindow &) = delete;
    // Waits for every job's shell to end: closing the window stops no job.
    ~Ui_MainWindow();

    void setupUi(QMainWindow *MainWindow);
    void retranslateUi(QMainWindow *MainWindow);

    // Structure list (structures/).
    void load_structure();
    void remove_selected_structure();
    void on_listWidgetItemClicked(QListWidgetItem *item);

    // Shell type and spin suggestions (structures/).
    int get_multiplicity(const QString &path);
    void updateComboBox5();
    void updateComboBox6();

    // Settings interlocks (settings/).
    void on_comboBox_changed();
    void on_task_changed();
    void on_comboBox_2_changed();
    void handleCheckBox2StateChange();
    void uncheckCheckBox9();
    void uncheckCheckBox7();

    // "Load settings" (command/).
    void get_command_button();
    SettingsSnapshot readSettings() const;

    // A structure's constraints panel asked for its blocks in the "Input file" editor
    // (constraints/): written with the final command made to read input.inp, or one
    // printed line of why not.
    void writeConstraintsIntoInput(StructureConstraints &constraints, const QString &path,
                                   int atomCount);

    // Jobs (jobs/): launch, watch, stop, follow the report.
    void run_xtb_calculation();
    void remove_job_from_list(const QString &jobName);
    void stop_job();
    void display_job_content(QListWidgetItem *item);
    void update_textEdit_3(const QString &path);

    // xtb folder (config/).
    void define_xtb_path();
    // Resource indicators (indicators/).
    void update_cpu_usage();
    void update_ram_usage();
    void update_hdd_usage();

    // Information dialogs (info/).
    void show_instructions_info();
    void show_velmora_info();
    void show_citations_info();

  private:
    void buildSkeleton(QMainWindow *MainWindow);
    void buildMainPanel();
    void buildResourceMonitorFrame();
    void buildInputOutputFrame();
    void buildSettingsTabs();
    void buildGeneralTab();
    void buildQmTab();
    void buildMdTab();
    void retranslateSettingsTabs();
    void setSettingsToolTips();
    void selectInitialSettings();
    void showShellTypeOf(const QString &path);
    void refillUnpairedElectrons(const QStringList &counts);
    bool publishControlInput(const QString &text);
    // What every backend reports, handled alike (job_controls/).
    void connectBackend(QMainWindow *MainWindow, JobBackend *backend);
    void listStartedJob(const JobId &id, const JobProcess &process);
    QListWidgetItem *rowOf(const JobId &id) const;
    void showJobState(const JobId &id, JobState state);
    void endJob(const JobId &id, const JobOutcome &outcome);
    void warnAboutJob(const JobId &id, const QString &line);
    void showReport(const ReportPaneText::Change &change);
    void buildMenus(QMainWindow *MainWindow);
    void connectHandlers(QMainWindow *MainWindow);
    QTimer *startIndicatorTimer(const char *name, void (Ui_MainWindow::*refresh)());

    // The followed report, what the pane shows of it, and the pane's revision right
    // after the last refresh: a pane edited since then is filled anew.
    ReportWatch *followedReport = nullptr;
    ReportPaneText paneText;
    int followedRevision = -1;
};
