/*
 * Keeps one progress window per job id in a hash. Opening a job reuses its window or creates and
 * registers one, and a window's destruction takes its entry out again.
 */
#include "progress_windows.h"

#include "app/ui_mainwindow.h"
#include "progress_window.h"

ProgressWindows::ProgressWindows(QWidget *owner, Ui_MainWindow &ui)
    : QObject(owner), owner(owner), ui(ui)
{
}

JobProgressWindow *ProgressWindows::find(const JobId &id) const
{
    return windows.value(id);
}

JobProgressWindow *ProgressWindows::open(const JobId &id)
{
    const JobRecord *job = ui.jobModel->find(id);
    return job ? open(*job) : nullptr;
}

JobProgressWindow *ProgressWindows::open(const JobRecord &job)
{
    JobProgressWindow *window = find(job.request.id);
    if (!window) {
        window = new JobProgressWindow(job, ui.jobModel, *ui.dialogs, owner);
        windows.insert(job.request.id, window);
        connect(window, &JobProgressWindow::loadSettingsBackRequested, this,
                &ProgressWindows::loadSettingsBackRequested);
        // The id is captured by value because the window can no longer be asked for it while it is
        // being destroyed.
        connect(window, &QObject::destroyed, this,
                [this, id = job.request.id] { windows.remove(id); });
    }
    // Clears only the minimized flag, so a maximized window comes back maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
