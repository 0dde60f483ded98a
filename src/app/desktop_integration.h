// What the window offers a desktop user beyond its own controls: keyboard shortcuts
// for the common actions, and structure files dropped on it from a file manager.
// Both are additions; no control, text, menu entry or printed line of the window
// changes, and each shortcut does exactly what the click it stands for does.
#pragma once

class QMainWindow;
class Ui_MainWindow;

// Called once, after setupUi.
void addDesktopIntegration(QMainWindow *window, Ui_MainWindow &ui);
