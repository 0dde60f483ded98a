// Lets a test that runs as root meet file permission bits as an ordinary user does.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the calling thread's effective capabilities lack the overrides of
// file permission bits (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so opening a file
// without read permission fails for root too. They are put back at the end; for an
// ordinary user there is nothing to take away.
class PermissionBitsApply
{
  public:
    PermissionBitsApply()
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        applied = ::syscall(SYS_capset, &header, reduced) == 0;
    }
    ~PermissionBitsApply()
    {
        if (applied)
            ::syscall(SYS_capset, &header, saved);
    }
    PermissionBitsApply(const PermissionBitsApply &) = delete;
    PermissionBitsApply &operator=(const PermissionBitsApply &) = delete;

    bool isValid() const { return applied; }

  private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool applied = false;
};
