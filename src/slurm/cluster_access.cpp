#include "cluster_access.h"

#include "common/shell_word.h"

#include <QUrl>

#include <algorithm>

namespace {

// No blank or line break, no leading "-" that makes it an option, no "@" or ":" that
// splits user@host:folder.
bool isPlainName(const QString &name)
{
    return !name.startsWith(QLatin1Char('-')) &&
           std::none_of(name.cbegin(), name.cend(), [](QChar c) {
               return c.isSpace() || c == QLatin1Char('@') || c == QLatin1Char(':');
           });
}

// A word of rsync's -e command: rsync splits that text on blanks itself, keeping what
// single quotes enclose, and reads a doubled quote inside them as one quote.
QString rsyncWord(const QString &text)
{
    const QString word = shellWord(text);
    if (word == text)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Options every rsync of a job folder gets: the folder's content with its links,
// permissions and times, names sent as they are (no remote shell reads them), and an
// end to a transfer that stalls for a minute. A "--" ends them before the folders, so
// that no folder is read as an option.
const QStringList rsyncOptions{QStringLiteral("--recursive"),    QStringLiteral("--links"),
                               QStringLiteral("--perms"),        QStringLiteral("--times"),
                               QStringLiteral("--protect-args"), QStringLiteral("--timeout=60")};

} // namespace

std::optional<QString> sshDestinationProblem(const SshDestination &destination)
{
    if (destination.host.isEmpty())
        return QStringLiteral("Host: the name of the cluster's login node is needed");
    if (!isPlainName(destination.host))
        return QStringLiteral("Host: \"%1\" is not a host name").arg(destination.host);
    if (!isPlainName(destination.user))
        return QStringLiteral("User: \"%1\" is not a user name").arg(destination.user);
    if (destination.port < 0 || destination.port > 65535)
        return QStringLiteral("Port: %1 is not a port number").arg(destination.port);
    return std::nullopt;
}

std::optional<QString> remoteFolderProblem(const QString &folder)
{
    if (!folder.startsWith(QLatin1Char('/')))
        return QStringLiteral("Remote folder: \"%1\" is not a full path starting with /")
            .arg(folder);
    return std::nullopt;
}

QString remoteLocationText(const SshDestination &destination, const QString &folder)
{
    QUrl url;
    url.setScheme(QStringLiteral("ssh"));
    url.setHost(destination.host);
    if (!destination.user.isEmpty())
        url.setUserName(destination.user);
    if (destination.port > 0)
        url.setPort(destination.port);
    url.setPath(folder);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<std::pair<SshDestination, QString>> readRemoteLocation(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("ssh") || url.host().isEmpty() ||
        remoteFolderProblem(url.path()))
        return std::nullopt;
    SshDestination destination{url.host(), std::max(url.port(), 0), url.userName()};
    return std::make_pair(destination, url.path(QUrl::FullyDecoded));
}

ClusterAccess::ClusterAccess(const SshDestination &destination, const QStringList &sshOptions)
    : destination(destination), sshOptions(sshOptions)
{
}

Result<ClusterAccess> ClusterAccess::viaSsh(const SshDestination &destination,
                                            const QStringList &sshOptions)
{
    if (auto problem = sshDestinationProblem(destination))
        return *problem;
    return ClusterAccess(destination, sshOptions);
}

QString ClusterAccess::key() const
{
    return overSsh() ? remoteLocationText(destination, QStringLiteral("/")) : QString();
}

QStringList ClusterAccess::sshArguments() const
{
    // Never a question nobody can answer: no password prompt, a new host's key taken
    // as ssh would after a "yes", a changed one refused; no warnings mixed into the
    // answers; a dead connection noticed within half a minute.
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                          QStringLiteral("-o"), QStringLiteral("ConnectTimeout=10"),
                          QStringLiteral("-o"), QStringLiteral("ServerAliveInterval=10"),
                          QStringLiteral("-o"), QStringLiteral("ServerAliveCountMax=3"),
                          QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=accept-new"),
                          QStringLiteral("-o"), QStringLiteral("LogLevel=ERROR")};
    arguments << sshOptions;
    if (destination.port > 0)
        arguments << QStringLiteral("-p") << QString::number(destination.port);
    if (!destination.user.isEmpty())
        arguments << QStringLiteral("-l") << destination.user;
    return arguments;
}

Command ClusterAccess::slurmCommand(const QString &program, const QStringList &arguments) const
{
    if (!overSsh())
        return {program, arguments};
    // ssh hands the remote side one line for the user's shell to read.
    return {QStringLiteral("ssh"), sshArguments() << QStringLiteral("--") << destination.host
                                                  << Command{program, arguments}.shellText()};
}

QString ClusterAccess::rsyncPlace(const QString &remoteFolder) const
{
    const QString host =
        destination.user.isEmpty() ? destination.host : destination.user + '@' + destination.host;
    return host + QLatin1Char(':') + withSlash(remoteFolder);
}

QString ClusterAccess::rsyncShell() const
{
    QStringList shell{QStringLiteral("ssh")};
    for (const QString &argument : sshArguments())
        shell << rsyncWord(argument);
    return shell.join(QLatin1Char(' '));
}

Command ClusterAccess::sendFolder(const QString &localFolder, const QString &remoteFolder) const
{
    QStringList arguments = rsyncOptions;
    arguments << QStringLiteral("-e")
              << rsyncShell()
              // rsync makes only the last folder of the path itself.
              << QStringLiteral("--rsync-path=mkdir -p %1 && rsync").arg(shellWord(remoteFolder))
              << QStringLiteral("--") << withSlash(localFolder) << rsyncPlace(remoteFolder);
    return {QStringLiteral("rsync"), arguments};
}

Command ClusterAccess::fetchFolder(const QString &remoteFolder, const QString &localFolder) const
{
    QStringList arguments = rsyncOptions;
    arguments << QStringLiteral("--inplace") << QStringLiteral("-e") << rsyncShell()
              << QStringLiteral("--") << rsyncPlace(remoteFolder) << withSlash(localFolder);
    return {QStringLiteral("rsync"), arguments};
}

Command ClusterAccess::fetchFolders(const QString &remoteParent, const QStringList &names,
                                    const QString &localParent) const
{
    QStringList arguments = rsyncOptions;
    // With --relative, the path after "/./" of each source is made below the target.
    arguments << QStringLiteral("--inplace") << QStringLiteral("--relative") << QStringLiteral("-e")
              << rsyncShell() << QStringLiteral("--");
    for (const QString &name : names)
        arguments << rsyncPlace(withSlash(remoteParent) + QStringLiteral("./") + name);
    arguments << withSlash(localParent);
    return {QStringLiteral("rsync"), arguments};
}

std::optional<QString> ClusterAccess::reachProblem(const Command &command,
                                                   const CommandResult &result) const
{
    if (!overSsh() || command.program != QLatin1String("ssh")) {
        if (result.status == CommandResult::Exited)
            return std::nullopt;
        return runFailureLine(command, result);
    }
    const QString remoteProgram = command.arguments.last().section(QLatin1Char(' '), 0, 0);
    if (result.status != CommandResult::Exited)
        return runFailureLine({remoteProgram, {}}, result) + QStringLiteral(" (over SSH)");
    if (result.exitCode != 255)
        return std::nullopt;
    // ssh's own failures also exit with 255; a Slurm command that does says so in
    // lines of its own.
    for (const QByteArray &line : result.standardError.split('\n'))
        if (line.startsWith(remoteProgram.toLocal8Bit() + ':'))
            return std::nullopt;
    return QStringLiteral("could not reach %1 over SSH: %2")
        .arg(destination.host, lastErrorLine(result));
}
