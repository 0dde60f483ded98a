/*
 * Sorts the arguments in one pass into files, unknown options and at most one request, and
 * supplies the texts for the two requests. Parsing prints nothing; acting on the result is left to
 * the caller.
 */
#include "command_line.h"

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        // The ended flag is tested first, so after "--" even "--help" is taken as a file. A lone
        // "-" and an empty argument count as files too.
        if (optionsEnded || argument == QLatin1String("-") ||
            !argument.startsWith(QLatin1Char('-'))) {
            line.files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.request = CommandLine::Request::Help;
            // Files and unknown options gathered before this point stay in the result.
            break;
        } else if (argument == QLatin1String("--version")) {
            line.request = CommandLine::Request::Version;
            break;
        } else {
            line.unknownOptions << argument;
        }
    }
    return line;
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: tovalin [options] [file ...]\n"
        "\n"
        "Sets up, runs and follows calculations of the quantum-chemistry program xtb.\n"
        "Each file given (an XYZ file, or a file named coord) is listed under\n"
        "\"Loaded structures\", in the order given; relative paths count from the\n"
        "working directory.\n"
        "\n"
        "Options:\n"
        "  -h, --help     print this help and exit\n"
        "  --version      print the version and exit\n"
        "  --             take every later argument as a file\n"
        "\n"
        "Qt's standard options, such as -style <name> and -platform <name>, apply too.\n");
}

QString versionText()
{
    // The version macro must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    return QStringLiteral("tovalin " TOVALIN_VERSION "\n");
}
