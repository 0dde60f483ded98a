#include "job_paths.h"

#include "common/paths.h"
#include "common/shell_word.h"

QString jobFolderFor(const QString &structurePath, const QString &jobName)
{
    return paths::join(paths::folderPart(structurePath), jobName);
}

QString outputFileFor(const QString &structurePath, const QString &jobName)
{
    return paths::join(jobFolderFor(structurePath, jobName), jobName + QStringLiteral(".out"));
}

QString launchCommand(const QString &xtbFolder, const QString &finalCommand)
{
    QString program = xtbFolder;
    if (!program.endsWith(QLatin1Char('/')))
        program += QLatin1Char('/');
    program += QStringLiteral("xtb");
    return shellWord(program) + QLatin1Char(' ') + finalCommand.trimmed();
}
