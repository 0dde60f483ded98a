// The real window as the program builds it (shortcuts and file drops included), shown,
// with its dialogs scripted; and the base of the window tests, which gives each test
// function a private working directory, a capture of what the program prints and a
// fresh window.
#pragma once

#include "app/ui_mainwindow.h"
#include "job_controls/jobs_menu.h"
#include "support/scripted_dialogs.h"
#include "support/stream_capture.h"
#include "support/temp_working_dir.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>

// Whether the resource indicators of a fixture's window go on refreshing.
enum class Indicators {
    // Stopped once the window is built: a test about something else never gets a
    // late disk refresh printing into its capture, however slowly it runs.
    Still,
    // Running as in the program, for the tests of the indicators themselves.
    Running,
};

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

// Each test function gets a fresh working directory, a capture of what the program
// prints and a fresh window, in that order, and gives them up in the reverse order.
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
