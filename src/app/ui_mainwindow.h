// The main window: one plain class that owns every widget, action and timer of the
// window as a member named by its object name, and every handler as a method.
// Its methods are defined beside the subsystem they serve (app/, structures/,
// info/, ...); this header is the one place that lists them all.
#pragma once

#include <QFrame>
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
#include <QVBoxLayout>

class Dialogs;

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

    // Where modal dialogs are answered; tests put their own here before acting.
    Dialogs *dialogs = nullptr;

    void setupUi(QMainWindow *MainWindow);
    void retranslateUi(QMainWindow *MainWindow);

    // Structure list (structures/).
    void load_structure();
    void remove_selected_structure();
    void on_listWidgetItemClicked(QListWidgetItem *item);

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
    void retranslateSettingsTabs();
    void buildMenus(QMainWindow *MainWindow);
    void connectHandlers(QMainWindow *MainWindow);
};
