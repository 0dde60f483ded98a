/*
 * Starts a process with posix_spawn from a list of file actions, an argument array and, when the
 * settings add entries, a merged environment. The child runs the actions in the order they were
 * added, so the folder changes before the input file is opened, and a relative input path counts
 * from the new folder. On success the pid goes straight into a ProcessHandle; on failure the error
 * number becomes text.
 */
#include "spawn.h"

#include "common/system_error.h"

#include <QFile>

#include <fcntl.h>
#include <spawn.h> // NOLINT(readability-duplicate-include): the C library's, not "spawn.h"
#include <vector>

extern char **environ;

namespace {

// The inherited environment with the given entries added, each replacing an inherited
// one of the same name.
std::vector<QByteArray> environmentWith(const QList<QByteArray> &entries)
{
    std::vector<QByteArray> result;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray inherited(*entry);
        // The name keeps its "=", so an added PATH=/x replaces the inherited PATH=... but leaves
        // PATH_INFO=... alone.
        const QByteArray name = inherited.left(inherited.indexOf('=') + 1);
        bool replaced = false;
        for (const QByteArray &added : entries)
            replaced = replaced || added.startsWith(name);
        if (!replaced)
            result.push_back(inherited);
    }
    for (const QByteArray &added : entries)
        result.push_back(added);
    return result;
}

// The pointers lead into the given arrays, which must stay alive and unchanged until the spawn is
// done. The closing null marks the end of argv and envp.
std::vector<char *> pointersTo(std::vector<QByteArray> &texts)
{
    std::vector<char *> pointers;
    pointers.reserve(texts.size() + 1);
    for (QByteArray &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

Result<ProcessHandle> spawnProcess(const QByteArray &program, const QList<QByteArray> &arguments,
                                   const SpawnSettings &settings)
{
    const QByteArray folder = QFile::encodeName(settings.workingDirectory);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    if (!settings.standardInputFile.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 0, settings.standardInputFile.constData(),
                                         O_RDONLY, 0);
    if (settings.standardOutput >= 0)
        posix_spawn_file_actions_adddup2(&actions, settings.standardOutput, 1);
    if (settings.standardError >= 0)
        posix_spawn_file_actions_adddup2(&actions, settings.standardError, 2);
    // Must come after the dup2 actions, which still need the descriptors closed here.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::vector<QByteArray> argumentTexts(arguments.begin(), arguments.end());
    std::vector<char *> argv = pointersTo(argumentTexts);
    std::vector<QByteArray> environmentTexts = environmentWith(settings.environment);
    std::vector<char *> envp = pointersTo(environmentTexts);

    pid_t pid = 0;
    // posix_spawn returns the error number itself, so errno is not consulted.
    const int error = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(),
                                  settings.environment.isEmpty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return systemErrorText(error);
    // Our child, reaped by nobody yet: its id still names it here.
    return ProcessHandle::child(pid);
}
