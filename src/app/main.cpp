#include "app/embedded_images.h"
#include "app/ui_mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    registerEmbeddedImages();
    QApplication application(argc, argv);
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    window.show();
    return application.exec();
}
