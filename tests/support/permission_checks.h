// Root passes every permission check on files and folders; tests of unreadable and
// read-only files hold the calling thread to those checks for a while.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root passes every permission check on files and folders. While this lives, the
// calling thread (the GUI thread, where the handlers run) is held to them as any
// user is: it gives up the capabilities that override them and takes them back at
// the end. Programs it starts are not held: a root process regains them at exec.
class PermissionChecks
{
  public:
    PermissionChecks() { change(false); }
    ~PermissionChecks() { change(true); }
    PermissionChecks(const PermissionChecks &) = delete;
    PermissionChecks &operator=(const PermissionChecks &) = delete;

  private:
    static void change(bool overridden)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        const __u32 overriding = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective = overridden ? data[0].effective | (overriding & data[0].permitted)
                                       : data[0].effective & ~overriding;
        ::syscall(SYS_capset, &header, data);
    }
};
