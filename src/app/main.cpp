#include "app/embedded_images.h"
#include "app/ui_mainwindow.h"
#include "jobs/jobs_menu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    registerEmbeddedImages();
    QApplication application(argc, argv);
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    new JobsMenu(&window, &ui);
    window.show();
    return application.exec();
}
