/*
 * Each thread sets a shared flag as its last step, so start() can join the ended ones with hardly
 * a wait before adding another.
 */
#include "watcher_threads.h"

std::thread &WatcherThreads::start(std::function<void()> body)
{
    joinFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([body = std::move(body), finished] {
        body();
        finished->store(true);
    });
    // The list keeps the returned reference valid while others are added, until this entry is
    // joined and erased.
    threads.push_back({finished, std::move(thread)});
    return threads.back().thread;
}

void WatcherThreads::joinAll()
{
    for (Entry &entry : threads)
        entry.thread.join();
    threads.clear();
}

void WatcherThreads::joinFinished()
{
    for (auto it = threads.begin(); it != threads.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = threads.erase(it);
        } else {
            ++it;
        }
    }
}
