// The command line at start: --help and --version are answered before the
// application object exists, so they need no display; the structure files named
// are listed once the window is built.
#pragma once

#include <QStringList>

#include <optional>

class Ui_MainWindow;

// When the arguments ask for help or for the version: prints it on standard output
// and gives the exit status. Nothing when the window is to open.
std::optional<int> answerWithoutWindow(int argc, char **argv);

// Lists the files the arguments name, in order, relative ones from the working
// directory. The arguments are the application's, program name first, after Qt has
// taken its own options out. One line for each unknown option and each refused file.
void listCommandLineStructures(Ui_MainWindow &ui, const QStringList &arguments);
