// How commands and files reach the cluster: the exact programs and arguments, read
// back by the programs that read them (a shell for the remote command line, rsync for
// its ssh command), a destination refused before anything runs, folders rsync never
// reads as options, where a job submitted over SSH is kept, and which failures are
// ssh's own.

#include "slurm/cluster_access.h"
#include "slurm/slurm_settings.h"
#include "slurm_test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace slurmtest;

namespace {

// Port and user are both set, so the commands built from this destination must carry "-p 2222 -l
// jdoe"; commandsOverSsh also tries 0 and an empty user, which leave both out.
const SshDestination login{QStringLiteral("login.example.org"), 2222, QStringLiteral("jdoe")};

// A program that ran to its end. Only the exit code and the error stream vary, since those are
// what reachProblems uses to tell ssh's own failures from the remote program's answers.
CommandResult exited(int exitCode, const QByteArray &err)
{
    CommandResult result;
    result.status = CommandResult::Exited;
    result.exitCode = exitCode;
    result.standardError = err;
    return result;
}

// The way over SSH to a destination the checks let through.
ClusterAccess sshAccess(const SshDestination &destination, const QStringList &sshOptions = {})
{
    // viaSsh gives either the access or a line that says what is wrong. The error is looked at
    // first, because std::get throws when the other alternative is held. qFatal ends the whole
    // test program: QVERIFY returns without a value and so cannot stand in a function that returns
    // one.
    const Result<ClusterAccess> access = ClusterAccess::viaSsh(destination, sshOptions);
    if (const QString *problem = errorOf(access))
        qFatal("%s", qPrintable(*problem));
    return std::get<ClusterAccess>(access);
}

// The ssh options every command gets, before the ones a caller adds.
const QStringList sshBase{"-o", "BatchMode=yes",
                          "-o", "ConnectTimeout=10",
                          "-o", "ServerAliveInterval=10",
                          "-o", "ServerAliveCountMax=3",
                          "-o", "StrictHostKeyChecking=accept-new",
                          "-o", "LogLevel=ERROR"};

} // namespace

// QtTest runs the private slots in the order they are declared. A slot whose name ends in _data
// fills a table, and the slot of the same name without that ending runs once for each row.
class TestClusterAccess : public QObject
{
    Q_OBJECT
  private slots:
    void commandsOnThisComputerRunAsTheyAre();
    void commandsOverSsh();
    void remoteShellReadsBackEveryArgument_data();
    void remoteShellReadsBackEveryArgument();
    void refusedDestinations_data();
    void refusedDestinations();
    void rsyncCommands();
    void rsyncReadsBackTheSshCommand();
    void locationsReadBack_data();
    void locationsReadBack();
    void reachProblems_data();
    void reachProblems();
};

void TestClusterAccess::commandsOnThisComputerRunAsTheyAre()
{
    const ClusterAccess here;
    QVERIFY(!here.overSsh());
    QCOMPARE(here.slurmCommand("squeue", {"-j", "1,2"}), (Command{"squeue", {"-j", "1,2"}}));
    QCOMPARE(here.key(), QString());
}

void TestClusterAccess::commandsOverSsh()
{
    // The caller's options go after sshBase and before port and user. The path with a blank stays
    // a bare argument of its own, because no shell on this side reads it.
    const ClusterAccess there = sshAccess(login, {"-F", "/tmp/my config"});
    QVERIFY(there.overSsh());
    // Everything after the host is a single argument, as the login node's shell parses it again.
    // The format is quoted there, since a bare %i|%T|%r would be read as a pipeline of three
    // commands.
    QCOMPARE(there.slurmCommand("squeue", {"-h", "-o", "%i|%T|%r"}),
             (Command{"ssh", sshBase + QStringList{"-F", "/tmp/my config", "-p", "2222", "-l",
                                                   "jdoe", "--", "login.example.org",
                                                   "squeue -h -o '%i|%T|%r'"}}));
    // Without port and user ssh chooses them.
    const ClusterAccess plain = sshAccess(SshDestination{QStringLiteral("c"), 0, {}});
    // Port 0 and an empty user drop -p and -l altogether, while the "--" that ends ssh's options
    // stays.
    QCOMPARE(plain.slurmCommand("scancel", {"5"}),
             (Command{"ssh", sshBase + QStringList{"--", "c", "scancel 5"}}));
    // The key holds user, host and port only: the -F option given above leaves no trace in it.
    QCOMPARE(there.key(), QStringLiteral("ssh://jdoe@login.example.org:2222/"));
}

void TestClusterAccess::remoteShellReadsBackEveryArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("plain") << QStringList{"--parsable", "--job-name=job_1"};
    QTest::newRow("blanks and quotes")
        << QStringList{"--job-name=it's \"my\" job", "--output=/a b/slurm-%j.out"};
    // If the shell ran either of the first two, a file named pwned would appear in its working
    // folder, which the test requires to be empty at the end. An expanded $HOME shows up in the
    // compared arguments.
    QTest::newRow("substitutions") << QStringList{"$(touch pwned)", "`touch pwned`", "$HOME"};
    QTest::newRow("separators and globs") << QStringList{"a;b", "c&&d", "e|f", "*", "~"};
    QTest::newRow("line break and backslash") << QStringList{"two\nlines", "back\\slash"};
    QTest::newRow("empty argument") << QStringList{""};
}

// The login node's shell gets one line; what it makes of it is what was meant.
void TestClusterAccess::remoteShellReadsBackEveryArgument()
{
    QFETCH(QStringList, arguments);
    const Command command = sshAccess(login).slurmCommand("sbatch", arguments);
    // The last argument is the line meant for the remote shell; those before it are for ssh
    // itself.
    const QString line = command.arguments.last();
    QTemporaryDir dir;
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    // sbatch is defined as a shell function, so none has to be installed. It prints each argument
    // it received followed by a \0, the one byte an argument cannot hold; a line break would not
    // do as a separator, since one of the rows has it inside an argument.
    shell.start("/bin/bash", {"-c", "sbatch() { printf '%s\\0' \"$@\"; }; " + line});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    QStringList read;
    for (const QByteArray &argument : shell.readAllStandardOutput().split('\0'))
        read << QString::fromLocal8Bit(argument);
    read.removeLast(); // after the last \0
    QCOMPARE(read, arguments);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestClusterAccess::refusedDestinations_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("problem");
    // The user comes first in rsync's user@host:folder, so a leading dash there would look like an
    // option.
    QTest::newRow("user that is an rsync option")
        << "login.example.org" << 0 << "--rsh=touch pwned"
        << "User: \"--rsh=touch pwned\" is not a user name";
    QTest::newRow("user that is an ssh option") << "login.example.org" << 22 << "-oProxyCommand=x"
                                                << "User: \"-oProxyCommand=x\" is not a user name";
    QTest::newRow("host that is an ssh option")
        << "-oProxyCommand=touch pwned" << 0 << ""
        << "Host: \"-oProxyCommand=touch pwned\" is not a host name";
    // With this user the destination would read a@b@c, which no longer shows plainly where the
    // user ends and the host begins.
    QTest::newRow("user that splits user@host") << "c" << 0 << "a@b"
                                                << "User: \"a@b\" is not a user name";
    // In an rsync location the first colon ends the host, so c:/etc as a host would turn part of
    // itself into the folder.
    QTest::newRow("host with a folder") << "c:/etc" << 0 << ""
                                        << "Host: \"c:/etc\" is not a host name";
    QTest::newRow("host with a line break") << "c\nd" << 0 << ""
                                            << "Host: \"c\nd\" is not a host name";
    QTest::newRow("no host") << "" << 0 << "jdoe"
                             << "Host: the name of the cluster's login node is needed";
    // Ports end at 65535. The 0 in other rows is no error: it means that no port was given.
    QTest::newRow("port out of range") << "c" << 70000 << ""
                                       << "Port: 70000 is not a port number";
}

// What the settings refuse is refused wherever a way over SSH is made, with the same
// line, before any program runs.
void TestClusterAccess::refusedDestinations()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, problem);
    const SshDestination destination{host, port, user};
    const Result<ClusterAccess> access = ClusterAccess::viaSsh(destination, {});
    // errorOf gives a null pointer when there is no error, so this has to come before the
    // dereference in the next line.
    QVERIFY(errorOf(access));
    QCOMPARE(*errorOf(access), problem);
    QCOMPARE(sshDestinationProblem(destination), std::optional(problem));
    SlurmSettings settings;
    settings.overSsh = true;
    settings.host = host;
    settings.port = port;
    settings.user = user;
    // The folder is filled in so that the line reported is the one about the destination, not one
    // about a folder left empty.
    settings.remoteFolder = QStringLiteral("/scratch");
    QCOMPARE(slurmSettingsProblem(settings), std::optional(problem));
}

void TestClusterAccess::rsyncCommands()
{
    const ClusterAccess there = sshAccess(login);
    // The same options as in slurmCommand, as one text for -e, but without "--", host and remote
    // command: rsync adds the host and its own command when it starts ssh.
    const QString shell =
        "ssh -o BatchMode=yes -o ConnectTimeout=10 -o ServerAliveInterval=10 -o "
        "ServerAliveCountMax=3 -o StrictHostKeyChecking=accept-new -o LogLevel=ERROR -p 2222 -l "
        "jdoe";
    const QStringList options{"--recursive", "--links",        "--perms",
                              "--times",     "--protect-args", "--timeout=60"};
    // The slash after the source makes rsync copy what is in "job 1", not the folder itself. The
    // remote mkdir -p runs before the remote rsync, which would not create missing parent folders
    // by itself.
    QCOMPARE(
        there.sendFolder("/home/j/mol/job 1", "/scratch/j/id-1"),
        (Command{"rsync", options + QStringList{"-e", shell,
                                                "--rsync-path=mkdir -p /scratch/j/id-1 && rsync",
                                                "--", "/home/j/mol/job 1/",
                                                "jdoe@login.example.org:/scratch/j/id-1/"}}));
    // Fetching needs no mkdir and adds --inplace. The quote in "it's" is left as it is, because
    // --protect-args keeps the remote shell from reading the file names.
    QCOMPARE(there.fetchFolder("/scratch/j/it's", "/home/j/mol/job 1"),
             (Command{"rsync", options + QStringList{"--inplace", "-e", shell, "--",
                                                     "jdoe@login.example.org:/scratch/j/it's/",
                                                     "/home/j/mol/job 1/"}}));
    // With --relative rsync recreates the part of the path after "/./": from
    // /scratch/j/study/./job 1/ comes /home/j/study/job 1/. One command can so fetch several
    // folders without mixing their contents.
    QCOMPARE(
        there.fetchFolders("/scratch/j/study", {"job 1", "it's 2"}, "/home/j/study"),
        (Command{"rsync", options + QStringList{"--inplace", "--relative", "-e", shell, "--",
                                                "jdoe@login.example.org:/scratch/j/study/./job 1/",
                                                "jdoe@login.example.org:/scratch/j/study/./it's 2/",
                                                "/home/j/study/"}}));
    // --protect-args does not cover --rsync-path, which the remote shell does read, so the folder
    // is quoted there: it's becomes 'it'\''s', and $(x) stays text inside the single quotes.
    QVERIFY(there.sendFolder("/a", "/scratch/it's $(x)")
                .arguments.contains("--rsync-path=mkdir -p '/scratch/it'\\''s $(x)' && rsync"));
}

// rsync splits its -e text itself, with its own quoting; a stand-in ssh shows what
// it got.
void TestClusterAccess::rsyncReadsBackTheSshCommand()
{
    QTemporaryDir dir;
    const QString bin = dir.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(writeFile(bin + "/ssh",
                      "#!/bin/bash\nprintf '%s\\0' \"$@\" > \"$SSH_ARGUMENTS\"\nexit 255\n",
                      QFile::ReadOwner | QFile::ExeOwner));
    // A blank and both kinds of quotes in one path, so that the -e text cannot get by with simply
    // putting one kind of quote around it.
    const QString config = dir.filePath("it's my \"config\"");
    const ClusterAccess there = sshAccess(login, {"-F", config});
    const Command fetch = there.fetchFolder("/remote", dir.filePath("local"));
    QProcess rsync;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":" + environment.value("PATH"));
    environment.insert("SSH_ARGUMENTS", dir.filePath("arguments"));
    rsync.setProcessEnvironment(environment);
    rsync.start(fetch.program, fetch.arguments);
    QVERIFY(rsync.waitForFinished());
    // rsync fails either way (255 or 12, as the stand-in's end reaches it); what counts is
    // what ssh was given.
    QVERIFY(rsync.exitCode() != 0);
    const QList<QByteArray> got = readFile(dir.filePath("arguments")).split('\0');
    QStringList arguments;
    for (const QByteArray &argument : got)
        arguments << QString::fromLocal8Bit(argument);
    // Only the start is compared, because rsync puts the host and its own server command after
    // these options.
    QVERIFY2(arguments.join(' ').startsWith(
                 (sshBase + QStringList{"-F", config, "-p", "2222", "-l", "jdoe"}).join(' ')),
             qPrintable(arguments.join('|')));
}

void TestClusterAccess::locationsReadBack_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");
    QTest::newRow("everything") << "login.example.org" << 2222 << "jdoe"
                                << "/scratch/j/1"
                                << "ssh://jdoe@login.example.org:2222/scratch/j/1";
    QTest::newRow("ssh's own port and user") << "c" << 0 << ""
                                             << "/s"
                                             << "ssh://c/s";
    // An empty text means that only reading back is checked. Here #, ? and % have a meaning of
    // their own in a URL, and port 22 must come back as 22, not as the 0 of a port not given.
    QTest::newRow("odd folder") << "127.0.0.1" << 22 << "root"
                                << "/tmp/a b/it's #1?/50%/ü"
                                << "";
}

void TestClusterAccess::locationsReadBack()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, folder);
    QFETCH(QString, text);
    const QString written = remoteLocationText({host, port, user}, folder);
    if (!text.isEmpty())
        QCOMPARE(written, text);
    const auto read = readRemoteLocation(written);
    QVERIFY2(read, qPrintable(written));
    QCOMPARE(read->first, (SshDestination{host, port, user}));
    QCOMPARE(read->second, folder);
    // Text without a host, such as a plain local folder, gives no location, so a caller can tell
    // the two kinds apart.
    QVERIFY(!readRemoteLocation(""));
    QVERIFY(!readRemoteLocation("/just/a/folder"));
}

void TestClusterAccess::reachProblems_data()
{
    QTest::addColumn<bool>("overSsh");
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<QString>("problem");
    CommandResult notFound;
    notFound.error = "could not be started: No such file or directory";
    CommandResult timedOut;
    timedOut.status = CommandResult::TimedOut;
    timedOut.error = "gave no answer within 30 s and was stopped";

    // An empty problem means that the command was reached. sbatch turning the job down is such a
    // case: it ran and answered.
    QTest::newRow("here: answered") << false << exited(1, "sbatch: error: x\n") << "";
    QTest::newRow("here: not found")
        << false << notFound << "sbatch could not be started: No such file or directory";
    // ssh ends with 255 for failures of its own, but passes on the remote program's status
    // otherwise, so 255 alone does not decide. The row with sbatch's own 255 has the same status
    // and differs only in the error text.
    QTest::newRow("over ssh: refused connection")
        << true
        << exited(255, "ssh: connect to host login.example.org port 2222: Connection refused\n")
        << "could not reach login.example.org over SSH: ssh: connect to host login.example.org "
           "port 2222: Connection refused";
    QTest::newRow("over ssh: key refused")
        << true << exited(255, "jdoe@login.example.org: Permission denied (publickey).\n")
        << "could not reach login.example.org over SSH: jdoe@login.example.org: Permission "
           "denied (publickey).";
    QTest::newRow("over ssh: sbatch's own 255 is its answer")
        << true << exited(255, "sbatch: error: Invalid --time specification\n") << "";
    // 127 is the shell's status for a command it cannot find; to get it, the connection must have
    // worked.
    QTest::newRow("over ssh: not on the login node is an answer")
        << true << exited(127, "bash: line 1: sbatch: command not found\n") << "";
    QTest::newRow("over ssh: no answer")
        << true << timedOut << "sbatch gave no answer within 30 s and was stopped (over SSH)";
}

void TestClusterAccess::reachProblems()
{
    QFETCH(bool, overSsh);
    QFETCH(CommandResult, result);
    QFETCH(QString, problem);
    const ClusterAccess access = overSsh ? sshAccess(login) : ClusterAccess();
    const Command command = access.slurmCommand("sbatch", {"--parsable", "job.sh"});
    // Over SSH the program in the command is ssh, yet the expected time-out line names sbatch, the
    // program the caller asked for. No problem at all reads as an empty string here.
    QCOMPARE(access.reachProblem(command, result).value_or(QString()), problem);
}

// No application object is made. The tests that start a process wait with waitForFinished, which
// needs no running event loop.
QTEST_APPLESS_MAIN(TestClusterAccess)
#include "tst_cluster_access.moc"
