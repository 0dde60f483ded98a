// The program's own command line: structure files to list at start, and the two
// requests answered without opening a window. Qt's options (-style, -platform, ...)
// are taken out by the application object; before it exists the arguments are
// looked at only for --help and --version, which need no display.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Request { OpenWindow, Help, Version };
    // The first of --help and --version decides; later arguments are not looked at.
    Request request = Request::OpenWindow;
    // In the order given, as given (relative ones still relative).
    QStringList files;
    // Arguments that look like options but are none of the program's.
    QStringList unknownOptions;
};

// The arguments after the program's name. "--" makes every later argument a file,
// so a file whose name begins with "-" can be given.
CommandLine parseCommandLine(const QStringList &arguments);

// What --help prints.
QString commandLineHelp();

// What --version prints: the program's name and version.
QString versionText();
