// Helpers shared by the tests: a private working directory per test program, a
// capture of what the program prints, and dialogs answered from a queue.
#pragma once

#include "app/dialogs.h"

#include <QByteArray>
#include <QDialog>
#include <QQueue>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Moves the process into a fresh temporary folder for the life of the object, so
// settings.ini and input.inp written by a test never touch the source tree.
class TempWorkingDir
{
  public:
    TempWorkingDir();
    ~TempWorkingDir();
    QString path() const { return dir.path(); }

  private:
    QTemporaryDir dir;
    QString previous;
};

// Collects everything written to file descriptor 1 while it lives.
class StdoutCapture
{
  public:
    StdoutCapture();
    ~StdoutCapture();
    // What was printed so far; the capture goes on.
    QByteArray text();

  private:
    QTemporaryDir dir;
    QString fileName;
    int savedFd = -1;
};

// Answers the program's dialogs the way a test tells it to, without showing any.
class ScriptedDialogs final : public Dialogs
{
  public:
    QQueue<QStringList> nextFileNames;
    QQueue<QString> nextFolders;
    QQueue<QString> nextSaveNames; // an empty queue cancels
    QStringList suggestedPaths;    // of every save chooser shown
    QQueue<bool> nextAnswers;      // Yes is true; an empty queue answers No
    QStringList captions;
    QStringList filters;
    QStringList questions; // "title|text" of every question asked
    // Called with every dialog the program runs, instead of running it. A dialog that
    // asks for something is shown meanwhile, so the call can fill it in and press its
    // buttons as a user does; it counts as accepted when the call accepted it.
    std::function<void(QDialog &)> onModal;

    QStringList openFileNames(const QString &caption, const QString &filter) override;
    QString existingFolder(const QString &caption) override;
    QString saveFileName(const QString &caption, const QString &suggestedPath,
                         const QString &filter) override;
    bool askYesNo(const QString &title, const QString &text) override;
    void runModal(QDialog &dialog) override;
    bool runModalAccepted(QDialog &dialog) override;
};

#include "app/ui_mainwindow.h"
#include "job_controls/jobs_menu.h"

// Whether the resource indicators of a fixture's window go on refreshing.
enum class Indicators {
    // Stopped once the window is built: a test about something else never gets a
    // late disk refresh printing into its capture, however slowly it runs.
    Still,
    // Running as in the program, for the tests of the indicators themselves.
    Running,
};

// The real window as the program builds it (shortcuts and file drops included), shown,
// with its dialogs scripted.
struct MainWindowFixture
{
    // The window's data folder of its own (the job history), kept until the window has
    // gone.
    QTemporaryDir dataFolder;
    QMainWindow window;
    Ui_MainWindow ui;
    ScriptedDialogs dialogs;
    JobsMenu *jobsMenu = nullptr;

    // The job history: jobs.sqlite in the data folder, or the path given.
    explicit MainWindowFixture(Indicators indicators = Indicators::Still,
                               const QString &history = QString());
    QString historyPath() const { return history; }

  private:
    QString history;
};

// The one widget of that object name, after checking its class, parent and geometry;
// null when a check failed (the test has then failed).
QWidget *placedWidget(const QMainWindow &window, const QString &name, const QString &className,
                      const QString &parentName, const QRect &geometry);

// Clicks an item of a list with the mouse, as a user does.
void clickItem(QListWidget *list, QListWidgetItem *item);
// Double-clicks it as a user does: press, release, double-click press, release.
void doubleClickItem(QListWidget *list, QListWidgetItem *item);

// The texts of a list's items, top to bottom.
QStringList rows(const QListWidget *list);

// The lines of what was printed, without their line feeds.
QStringList lines(const QByteArray &printed);

// Base of the window tests: each test function gets a fresh working directory, a
// capture of what the program prints and a fresh window, in that order, and gives
// them up in the reverse order.
class WindowTest : public QObject
{
  protected:
    void openWindow(Indicators indicators = Indicators::Still, const QString &history = QString());
    void closeWindow();
    // Makes an empty file (and its folders) below the working directory; its full path.
    QString makeFile(const QString &relativePath) const;

    std::unique_ptr<TempWorkingDir> workingDir;
    std::unique_ptr<StdoutCapture> output;
    std::unique_ptr<MainWindowFixture> f;
};
