/*
 * Reads the command line twice with the same parser. The first pass takes the raw argv and either
 * yields an exit status or lets the window open; the second takes Qt's filtered list, reports
 * unknown options and fills the structure list.
 */
#include "program_arguments.h"

#include "app/ui_mainwindow.h"
#include "common/command_line.h"
#include "common/line_printer.h"
#include "structures/listed_structures.h"
#include "structures/structure_candidates.h"

#include <QDir>
#include <QFile>

#include <cstdio>

std::optional<int> answerWithoutWindow(int argc, char **argv)
{
    QStringList arguments;
    // File names arrive as raw bytes; decodeName applies Qt's file name encoding to them.
    for (int index = 1; index < argc; ++index)
        arguments << QFile::decodeName(argv[index]);
    QString answer;
    switch (parseCommandLine(arguments).request) {
    case CommandLine::Request::OpenWindow:
        return std::nullopt;
    case CommandLine::Request::Help:
        answer = commandLineHelp();
        break;
    case CommandLine::Request::Version:
        answer = versionText();
        break;
    }
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    // The text may still sit in the stdio buffer, so a failed write, as on a full disk, can
    // surface only here and gives status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

void listCommandLineStructures(Ui_MainWindow &ui, const QStringList &arguments)
{
    // Drops the program name, as starting at index 1 does above.
    const CommandLine line = parseCommandLine(arguments.mid(1));
    for (const QString &option : line.unknownOptions)
        printLine(QStringLiteral("Error: unknown option %1 (tovalin --help lists the options)")
                      .arg(option));
    const QString workingFolder = QDir::currentPath();
    QStringList paths;
    for (const QString &file : line.files)
        paths << absoluteStructurePath(file, workingFolder);
    listStructureFiles(ui.listWidget, paths);
}
