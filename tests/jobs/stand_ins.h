// Helpers for the tests that run real processes in place of xtb: a folder per case
// for the stand-in scripts and their logs, the reaping of orphans, and an end to
// every process a test started.
#pragma once

#include "jobs/shell_process.h"
#include "support/case_folder.h"
#include "support/process_table.h"
#include "support/temp_working_dir.h"

#include <QtTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace standin {

// Orphans of the trees a test starts come to this process instead of to init, so
// the test can read how they ended, and reap them.
inline bool becomeSubreaper()
{
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

// Reaps a child of ours, waiting up to the limit for it to end (and, for an orphan
// on its way to us, to become ours). The wait status, or nothing.
inline std::optional<int> reap(pid_t pid,
                               std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid)
            return status;
        if (got < 0 && errno != ECHILD && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// "exit 3", "signal 9" and so on, for comparisons that print well.
inline QString howItEnded(std::optional<int> status)
{
    if (!status)
        return QStringLiteral("still running or not ours");
    if (WIFEXITED(*status))
        return QStringLiteral("exit %1").arg(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status))
        return QStringLiteral("signal %1").arg(WTERMSIG(*status));
    return QStringLiteral("status %1").arg(*status);
}

inline QString endedBySignal(int signal)
{
    return QStringLiteral("signal %1").arg(signal);
}

// Kills and reaps every child of this process. As the subreaper, this process
// adopts the orphans of each child it kills, and takes them in the next round.
// Stopped processes are killed too (SIGKILL needs no SIGCONT).
inline void endAllChildren()
{
    for (int round = 0; round < 50; ++round) {
        const QList<pid_t> children = childrenOf(::getpid());
        if (children.empty())
            return;
        // Our own unreaped children: their ids cannot go to anyone else meanwhile.
        for (const pid_t pid : children)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : children)
            ::waitpid(pid, nullptr, 0);
    }
}

// Starts the command with startShell in the folder; the shell, or the reason.
inline std::variant<ProcessHandle, QString> start(const QString &command, const CaseFolder &folder)
{
    return startShell(command, folder.path());
}

// Base of the stand-in tests: this process adopts orphans, works in a folder of its
// own, and gives each test function a fresh case folder; every child that a test
// left behind is ended and reaped after it.
class StandInTest : public QObject
{
  protected:
    void adoptOrphansAndMoveToAFolder()
    {
        QVERIFY(becomeSubreaper());
        workingFolder = std::make_unique<TempWorkingDir>();
        QVERIFY(workingFolder->isValid());
    }
    void openCase()
    {
        folder = std::make_unique<CaseFolder>();
        QVERIFY(folder->isValid());
    }
    void closeCase()
    {
        endAllChildren();
        folder.reset();
    }

    std::unique_ptr<TempWorkingDir> workingFolder;
    std::unique_ptr<CaseFolder> folder;
};

} // namespace standin
