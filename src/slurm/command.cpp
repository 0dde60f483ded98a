/*
 * Puts commands and their results into single lines of text for logs, remote shells and messages.
 */
#include "command.h"

#include "common/shell_word.h"

#include <QFileInfo>

QString Command::shellText() const
{
    QStringList words{shellWord(program)};
    for (const QString &argument : arguments)
        words << shellWord(argument);
    return words.join(QLatin1Char(' '));
}

// Example: /usr/bin/sbatch that did not start gives "sbatch could not be started: …", without its
// folder.
QString runFailureLine(const Command &command, const CommandResult &result)
{
    if (result.status == CommandResult::Exited)
        return {};
    return QFileInfo(command.program).fileName() + QLatin1Char(' ') + result.error;
}

namespace {

// Decoded with the local 8-bit encoding, line by line; blank lines are dropped.
QStringList errorLines(const CommandResult &result)
{
    QStringList lines;
    for (const QByteArray &line : result.standardError.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromLocal8Bit(line.trimmed());
    return lines;
}

} // namespace

QString firstErrorLine(const CommandResult &result)
{
    // value(0) gives an empty string when there are no lines.
    return errorLines(result).value(0);
}

QString lastErrorLine(const CommandResult &result)
{
    const QStringList lines = errorLines(result);
    return lines.isEmpty() ? QString() : lines.last();
}
