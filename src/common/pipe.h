// A pipe for what a started program prints: both ends close on exec, and the read end
// does not block, since a process the program left behind may still hold the write end.
#pragma once

#include "descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

struct Pipe
{
    Descriptor readEnd;
    Descriptor writeEnd;
    int error = 0; // errno when the pipe could not be made

    Pipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            error = errno;
            return;
        }
        readEnd.fd = ends[0];
        writeEnd.fd = ends[1];
        if (::fcntl(readEnd.fd, F_SETFL, O_NONBLOCK) != 0)
            error = errno;
    }
};
