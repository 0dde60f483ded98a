#include "common/process_handle.h"
#include "jobs/watcher_threads.h"
#include "stand_ins.h"
#include "support/case_folder.h"
#include "support/holds_throughout.h"
#include "support/process_table.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Runs the call on a thread of its own and waits up to the limit for it to return.
// A call that never returns is left behind (the test fails and the program ends).
bool returnsWithin(std::function<void()> call, std::chrono::seconds limit)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    std::thread thread([call = std::move(call), done] {
        call();
        done->set_value();
    });
    if (returned.wait_for(limit) != std::future_status::ready) {
        thread.detach();
        return false;
    }
    thread.join();
    return true;
}

// A gate that threads wait at until the test opens it.
class Gate
{
  public:
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        isOpen = true;
        opened.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return isOpen; });
    }

  private:
    std::mutex mutex;
    std::condition_variable opened;
    bool isOpen = false;
};

// Runs the action when it leaves scope, also when a check fails on the way.
class OnExit
{
  public:
    explicit OnExit(std::function<void()> action) : action(std::move(action)) {}
    ~OnExit() { action(); }

  private:
    std::function<void()> action;
};

// True once the id is no longer a child of ours to reap: it was, so it has been reaped.
bool isReaped(pid_t pid)
{
    errno = 0;
    return ::waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

} // namespace

class TestWatcherThreads : public standin::StandInTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void waitsUntilTheShellHasEnded_data();
    void waitsUntilTheShellHasEnded();
    void returnsForAnIdThatIsNoChild_data();
    void returnsForAnIdThatIsNoChild();
    void runsEachBodyOnItsOwnThread();
    void joinAllWaitsForEveryWatcher();
    void finishedThreadsAreJoinedAtTheNextStart();
    void destructorWaitsForTheThreads();

  private:
};

void TestWatcherThreads::initTestCase()
{
    adoptOrphansAndMoveToAFolder();
}

void TestWatcherThreads::init()
{
    openCase();
}

void TestWatcherThreads::cleanup()
{
    closeCase();
}

// The shell runs until the test lets it go (a file named "go"), or is killed. When the
// wait returns, the shell's last act is done and the shell is reaped.
void TestWatcherThreads::waitsUntilTheShellHasEnded_data()
{
    QTest::addColumn<QString>("ending");

    QTest::newRow("shell ends on its own") << "go";
    QTest::newRow("shell is killed") << "kill";
    QTest::newRow("shell ended before the wait began") << "before";
}

void TestWatcherThreads::waitsUntilTheShellHasEnded()
{
    QFETCH(QString, ending);

    auto started = standin::start(QStringLiteral("echo started > started\n"
                                                 "while [ ! -e go ]; do sleep 0.02; done\n"
                                                 "echo done > done"),
                                  *folder);
    QVERIFY(std::holds_alternative<ProcessHandle>(started));
    const ProcessHandle &shell = std::get<ProcessHandle>(started);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder->at(QStringLiteral("started"))), 10000);
    if (ending == QLatin1String("before")) {
        QVERIFY(folder->write(QStringLiteral("go"), ""));
        QTRY_VERIFY_WITH_TIMEOUT(shell.hasEnded(), 10000);
    }

    struct Seen
    {
        std::atomic<bool> returned{false};
        std::atomic<bool> doneWhenReturned{false};
    };
    const auto seen = std::make_shared<Seen>();
    const QString done = folder->at(QStringLiteral("done"));
    std::thread watcher([seen, done, shell] {
        shell.reap();
        seen->doneWhenReturned = QFile::exists(done);
        seen->returned = true;
    });
    // A watcher that never returns is left behind when a check below fails.
    const OnExit leaveWatcher([&watcher] {
        if (watcher.joinable())
            watcher.detach();
    });
    // Give a watcher that returns too early every chance to do so (the checks below
    // catch it): nothing marks that it will not, so it is given a while.
    holdsThroughout([&] { return !seen->returned; }, 200);
    if (ending == QLatin1String("go"))
        QVERIFY(folder->write(QStringLiteral("go"), ""));
    else if (ending == QLatin1String("kill"))
        QCOMPARE(shell.sendSignal(SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(seen->returned, 10000);
    watcher.join();

    if (ending != QLatin1String("kill"))
        QVERIFY(seen->doneWhenReturned);
    QVERIFY(isReaped(shell.pid()));
}

// Such an id counts as ended at once; the wait must not hang on it.
void TestWatcherThreads::returnsForAnIdThatIsNoChild_data()
{
    QTest::addColumn<QString>("who");

    QTest::newRow("shell already reaped") << "reaped";
    QTest::newRow("init, running and not ours") << "init";
    QTest::newRow("running grandchild") << "grandchild";
}

void TestWatcherThreads::returnsForAnIdThatIsNoChild()
{
    QFETCH(QString, who);

    pid_t pid = 1;
    if (who == QLatin1String("reaped")) {
        auto started = standin::start(QStringLiteral("exit 0"), *folder);
        QVERIFY(std::holds_alternative<ProcessHandle>(started));
        pid = std::get<ProcessHandle>(started).pid();
        QCOMPARE(standin::howItEnded(standin::reap(pid)), QStringLiteral("exit 0"));
    } else if (who == QLatin1String("grandchild")) {
        auto started =
            standin::start(QStringLiteral("sleep 100 & echo $! > sleep.pid\nwait"), *folder);
        QVERIFY(std::holds_alternative<ProcessHandle>(started));
        QTRY_VERIFY_WITH_TIMEOUT(folder->pid(QStringLiteral("sleep.pid")) != 0, 10000);
        pid = folder->pid(QStringLiteral("sleep.pid"));
    }

    QVERIFY(returnsWithin([pid] { ProcessHandle::child(pid).reap(); }, 10s));
}

void TestWatcherThreads::runsEachBodyOnItsOwnThread()
{
    std::mutex mutex;
    std::set<std::thread::id> ids;
    std::vector<std::thread::id> handles;
    Gate gate; // keeps all five running at once, so no thread id is used twice
    {
        WatcherThreads watchers;
        const OnExit openGate([&gate] { gate.open(); });
        for (int i = 0; i < 5; ++i) {
            std::thread &thread = watchers.start([&] {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ids.insert(std::this_thread::get_id());
                }
                gate.pass();
            });
            handles.push_back(thread.get_id());
        }
        QCOMPARE(watchers.size(), size_t(5));
        gate.open();
        watchers.joinAll();
        QCOMPARE(watchers.size(), size_t(0));
    }
    QCOMPARE(ids.size(), size_t(5));
    QVERIFY(!ids.count(std::this_thread::get_id()));
    // The handle start() returns is the body's own thread.
    QCOMPARE(std::set<std::thread::id>(handles.begin(), handles.end()), ids);
}

// Watchers on real shells that end one after another; after joinAll every watcher
// has returned and every shell is reaped.
void TestWatcherThreads::joinAllWaitsForEveryWatcher()
{
    const QStringList pauses{"0.1", "0.3", "0.2", "0.4"};
    std::vector<pid_t> shells;
    std::vector<std::unique_ptr<std::atomic<bool>>> returned;
    WatcherThreads watchers;
    for (const QString &pause : pauses) {
        auto started = standin::start(QStringLiteral("sleep ") + pause, *folder);
        QVERIFY(std::holds_alternative<ProcessHandle>(started));
        const ProcessHandle shell = std::get<ProcessHandle>(started);
        shells.push_back(shell.pid());
        returned.push_back(std::make_unique<std::atomic<bool>>(false));
        std::atomic<bool> *flag = returned.back().get();
        watchers.start([shell, flag] {
            shell.reap();
            *flag = true;
        });
    }
    QCOMPARE(watchers.size(), size_t(pauses.size()));

    watchers.joinAll();
    QCOMPARE(watchers.size(), size_t(0));
    for (size_t i = 0; i < shells.size(); ++i) {
        QVERIFY(*returned[i]);
        QVERIFY(isReaped(shells[i]));
    }
}

void TestWatcherThreads::finishedThreadsAreJoinedAtTheNextStart()
{
    const int before = threadCount();
    Gate slowGate;
    Gate quickGate;
    WatcherThreads watchers;
    // Declared after the watchers, so a failing check opens the gates before the
    // watchers' destructor waits for the threads.
    const OnExit openGates([&] {
        quickGate.open();
        slowGate.open();
    });
    std::atomic<int> quickOnes{0};
    watchers.start([&slowGate] { slowGate.pass(); });
    watchers.start([&slowGate] { slowGate.pass(); });
    for (int i = 0; i < 3; ++i)
        watchers.start([&] {
            quickGate.pass();
            ++quickOnes;
        });
    QCOMPARE(watchers.size(), size_t(5));

    quickGate.open();
    // The three quick threads have not only run their bodies but ended.
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), before + 2, 10000);
    QCOMPARE(quickOnes.load(), 3);
    QCOMPARE(watchers.size(), size_t(5));

    watchers.start([&slowGate] { slowGate.pass(); });
    QCOMPARE(watchers.size(), size_t(3));

    slowGate.open();
    watchers.joinAll();
    QCOMPARE(watchers.size(), size_t(0));
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), before, 10000);
}

void TestWatcherThreads::destructorWaitsForTheThreads()
{
    const int before = threadCount();
    Gate gate;
    std::atomic<int> finished{0};
    std::thread opener;
    {
        WatcherThreads watchers;
        for (int i = 0; i < 3; ++i)
            watchers.start([&] {
                gate.pass();
                QTest::qSleep(50);
                ++finished;
            });
        // Opened only once this scope is being left.
        opener = std::thread([&gate] {
            QTest::qSleep(100);
            gate.open();
        });
    }
    QCOMPARE(finished.load(), 3);
    opener.join();
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), before, 10000);
}

QTEST_APPLESS_MAIN(TestWatcherThreads)
#include "tst_watcher_threads.moc"
