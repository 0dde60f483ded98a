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

QString runFailureLine(const Command &command, const CommandResult &result)
{
    if (result.status == CommandResult::Exited)
        return {};
    return QFileInfo(command.program).fileName() + QLatin1Char(' ') + result.error;
}

QString lastErrorLine(const CommandResult &result)
{
    const QList<QByteArray> lines = result.standardError.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (!line->trimmed().isEmpty())
            return QString::fromLocal8Bit(line->trimmed());
    return {};
}
