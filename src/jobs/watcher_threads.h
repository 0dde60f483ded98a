// The job watchers' threads. The GUI thread starts them and, at exit, waits for
// every one; finished ones are joined along the way so a long session does not
// pile them up.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

class WatcherThreads
{
  public:
    WatcherThreads() = default;
    WatcherThreads(const WatcherThreads &) = delete;
    WatcherThreads &operator=(const WatcherThreads &) = delete;
    ~WatcherThreads() { joinAll(); }

    // Runs the body on a new thread and returns its handle.
    std::thread &start(std::function<void()> body);
    // Waits until every started thread has ended.
    void joinAll();
    // Threads started and not yet joined.
    size_t size() const { return threads.size(); }

  private:
    struct Entry
    {
        std::shared_ptr<std::atomic<bool>> finished;
        std::thread thread;
    };
    void joinFinished();
    std::list<Entry> threads;
};
