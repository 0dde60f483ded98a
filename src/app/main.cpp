/*
 * Answers help and version requests without a window; otherwise builds the window, adds its
 * extras, lists the named structures and runs the event loop, whose result is the exit status.
 */
#include "app/desktop_integration.h"
#include "app/embedded_images.h"
#include "app/program_arguments.h"
#include "app/ui_mainwindow.h"
#include "job_controls/jobs_menu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = answerWithoutWindow(argc, argv))
        return *status;
    registerEmbeddedImages();
    QApplication application(argc, argv);
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tovalin"));
    QMainWindow window;
    // Declared after the window and so destroyed before it, while the widgets it points to still
    // exist.
    Ui_MainWindow ui;
    ui.setupUi(&window);
    new JobsMenu(&window, &ui);
    addDesktopIntegration(&window, ui);
    listCommandLineStructures(ui, QApplication::arguments());
    window.show();
    return QApplication::exec();
}
