// A named pipe where a file is expected, for the tests of files that are not what
// their names say. Nothing writes to it; should a reader open it anyway, which waits
// for a writer, the pipe is opened for writing and closed again now and then from
// another thread, so that the reader sees it empty and the test fails on what it
// checks instead of hanging. When this goes, so does the pipe, and whoever still reads
// it sees its end.
#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class PipeInPlace
{
  public:
    explicit PipeInPlace(const QString &path) : name(QFile::encodeName(path))
    {
        QFile::remove(path);
        made = ::mkfifo(name.constData(), 0644) == 0;
        unblocker = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            // Long enough for a reader that refuses the pipe to have done so.
            while (!woken.wait_for(lock, std::chrono::seconds(3), [this] { return gone; }))
                releaseReaders();
        });
    }
    ~PipeInPlace()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            gone = true;
        }
        woken.notify_one();
        unblocker.join();
        // While this end is open no open of the pipe waits; once it is closed, what was
        // opened reads to its end, and nothing opens the pipe by its name any more.
        const int end = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ::unlink(name.constData());
        if (end >= 0)
            ::close(end);
    }
    PipeInPlace(const PipeInPlace &) = delete;
    PipeInPlace &operator=(const PipeInPlace &) = delete;

    bool isValid() const { return made; }

  private:
    // A reader waiting in open() counts as one, so this open succeeds and wakes it.
    void releaseReaders() const
    {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray name;
    bool made = false;
    std::mutex mutex;
    std::condition_variable woken;
    bool gone = false;
    std::thread unblocker;
};
