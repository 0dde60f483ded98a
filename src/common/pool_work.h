// Work handed to a Qt thread pool. The pool passes the work to its thread behind
// Qt's own locks, which ThreadSanitizer does not see when Qt is not built with it; so
// the hand-over is also told to it here, and what the work captured is not taken for a
// race with the thread that made it. Elsewhere this is QThreadPool::start, no more.
#pragma once

#include <QThreadPool>

#include <functional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

namespace poolwork {
// One place every hand-over goes through.
inline char handOver;
} // namespace poolwork

inline void startOnPool(QThreadPool &pool, std::function<void()> work)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&poolwork::handOver);
    pool.start([work = std::move(work)] {
        __tsan_acquire(&poolwork::handOver);
        work();
    });
#else
    pool.start(std::move(work));
#endif
}
