// How the Slurm commands and a job's files reach the cluster. On a login node the
// commands run right here. Over SSH each command runs through ssh as one command line
// of shell words, never asking for a password or a host-key answer, and the job's
// files go to a folder there with rsync before the job is submitted and come back
// with rsync while it runs and at its end, unless the cluster sees this computer's
// files under the same paths.
#pragma once

#include "command.h"
#include "common/result.h"

#include <QString>
#include <QStringList>

#include <optional>

struct SshDestination
{
    QString host;
    int port = 0; // 0: ssh's own choice
    QString user; // empty: ssh's own choice

    friend bool operator==(const SshDestination &a, const SshDestination &b)
    {
        return a.host == b.host && a.port == b.port && a.user == b.user;
    }
};

// Why ssh or rsync could read the destination as something other than a place: a host
// or user name that would be an option ("-oProxyCommand=..."), or would split rsync's
// user@host:folder elsewhere, a port out of range. One line for the chemist ("User:
// \"--rsh=x\" is not a user name"), or nothing. The settings check the same.
std::optional<QString> sshDestinationProblem(const SshDestination &destination);
// A folder on the cluster that files are copied to or from is a full path, which
// neither rsync nor the remote shell reads as an option.
std::optional<QString> remoteFolderProblem(const QString &folder);

// Where a job was submitted, as the job history keeps it: empty for a job submitted
// from this computer; "ssh://user@host:port/folder/on/the/cluster" for one submitted
// over SSH, where the folder is the job's own folder when the filesystem is shared.
QString remoteLocationText(const SshDestination &destination, const QString &folder);
// The destination and folder of such a text; nothing for any other text, and for a
// folder remoteFolderProblem() refuses.
std::optional<std::pair<SshDestination, QString>> readRemoteLocation(const QString &text);

class ClusterAccess
{
  public:
    // The Slurm commands of this computer.
    ClusterAccess() = default;
    // Over SSH, or the line that says why the destination is refused
    // (sshDestinationProblem()): nothing reaches ssh or rsync then. sshOptions go to
    // every ssh before the destination (tests pass their own configuration file with
    // -F).
    static Result<ClusterAccess> viaSsh(const SshDestination &destination,
                                        const QStringList &sshOptions);

    bool overSsh() const { return !destination.host.isEmpty(); }
    const SshDestination &sshDestination() const { return destination; }
    // Jobs reached the same way share one poll.
    QString key() const;

    // A Slurm program with its arguments, run where the Slurm commands are.
    Command slurmCommand(const QString &program, const QStringList &arguments) const;
    // Copies what localFolder holds into remoteFolder, making it first.
    Command sendFolder(const QString &localFolder, const QString &remoteFolder) const;
    // Copies what remoteFolder holds back into localFolder, writing into the files in
    // place so that a report being followed grows instead of being replaced.
    Command fetchFolder(const QString &remoteFolder, const QString &localFolder) const;
    // The same for several folders side by side in one copy: each remoteParent/<name>
    // into localParent/<name>.
    Command fetchFolders(const QString &remoteParent, const QStringList &names,
                         const QString &localParent) const;

    // Why a command did not reach the cluster, as one line: it could not start, gave
    // no answer, or ssh could not connect or log in (ssh exits with 255 and says why).
    // Nothing when the command itself answered, whatever it said.
    std::optional<QString> reachProblem(const Command &command, const CommandResult &result) const;

  private:
    ClusterAccess(const SshDestination &destination, const QStringList &sshOptions);

    QStringList sshArguments() const;
    // rsync's -e: ssh with its arguments.
    QString rsyncShell() const;
    QString rsyncPlace(const QString &remoteFolder) const;

    SshDestination destination;
    QStringList sshOptions;
};
