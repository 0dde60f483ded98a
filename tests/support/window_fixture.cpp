/*
 * Builds the main window in steps that lean on each other: the widgets, then the jobs menu and
 * desktop integration that use them, then showing. Around it, openWindow() and closeWindow() set
 * up and take down what one test needs.
 */
#include "window_fixture.h"

#include "app/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// Inside the initializer, history is the parameter, not the member. dataFolder is declared before
// the member, so its path exists by then.
MainWindowFixture::MainWindowFixture(Indicators indicators, const QString &history)
    : history(history.isEmpty() ? dataFolder.filePath(QStringLiteral("jobs.sqlite")) : history)
{
    ui.setupUi(&window);
    jobsMenu = new JobsMenu(&window, &ui, historyPath());
    addDesktopIntegration(&window, ui);
    if (indicators == Indicators::Still) {
        for (QTimer *timer : {ui.cpu_timer, ui.ram_timer, ui.hdd_timer})
            timer->stop();
    }
    ui.dialogs = &dialogs;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QString WindowTest::makeFile(const QString &relativePath) const
{
    QString path = QDir(workingDir->path()).filePath(relativePath);
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly))
        qWarning("could not make %s", qPrintable(path));
    return path;
}

void WindowTest::openWindow(Indicators indicators, const QString &history)
{
    workingDir = std::make_unique<TempWorkingDir>();
    output = std::make_unique<StdoutCapture>();
    f = std::make_unique<MainWindowFixture>(indicators, history);
}

void WindowTest::closeWindow()
{
    // The window goes first, while its output is still captured.
    f.reset();
    output.reset();
    workingDir.reset();
}
