/*
 * Completes the program path before quoting it, and leaves the arguments unquoted so the shell
 * still splits them and honours the redirection.
 */
#include "launch_command.h"

#include "common/shell_word.h"

QString launchCommand(const QString &xtbFolder, const QString &finalCommand)
{
    QString program = xtbFolder;
    if (!program.endsWith(QLatin1Char('/')))
        program += QLatin1Char('/');
    program += QStringLiteral("xtb");
    return shellWord(program) + QLatin1Char(' ') + finalCommand.trimmed();
}
