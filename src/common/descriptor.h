// A file descriptor closed when it leaves scope.
#pragma once

#include <unistd.h>

struct Descriptor
{
    int fd = -1;

    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : fd(other.release()) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            close();
            fd = other.release();
        }
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { close(); }

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Gives the descriptor up without closing it (to close it checking the result).
    int release()
    {
        const int taken = fd;
        fd = -1;
        return taken;
    }
};
