// Reference point for the start-up benchmark: the cheapest Qt Widgets program
// that puts a main window on screen. bench/startup compares tovalin against it.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.show();
    return application.exec();
}
