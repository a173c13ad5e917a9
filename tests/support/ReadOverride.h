#pragma once
// The tests run as root, which reads any file whatever its owner and mode. A test of what the
// program does with a file it may not read takes that power away from its threads: the
// effective set loses CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so that a file of another owner
// with mode 0600 cannot be opened (EACCES), exactly as for a user without rights. Capabilities
// belong to each thread and pass to the threads it starts, so the test drops them on the main
// thread before any other thread exists (a global environment of its executable), and the test
// itself raises them again, on its own thread for a moment, only to look at such a file.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tessaly::test
{
/** Turns the calling thread's power to read past permissions on or off; false when refused. */
inline bool setReadOverride(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if (on)
        data[0].effective |= bits & data[0].permitted;
    else
        data[0].effective &= ~bits;
    return ::syscall(SYS_capset, &header, data) == 0;
}

/** Whether the calling thread holds the capability in its effective set. */
inline bool holdsCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

/** Whatever the thread may do while it lives, it may read past permissions; or, made with false,
    it may neither read nor write past them, as an ordinary user may not (a file or a folder of
    another owner stays closed to it), and may again afterwards. */
class ScopedReadOverride
{
public:
    explicit ScopedReadOverride(bool on = true) : power(on) { setReadOverride(power); }
    ~ScopedReadOverride() { setReadOverride(!power); }
    ScopedReadOverride(const ScopedReadOverride&) = delete;
    ScopedReadOverride& operator=(const ScopedReadOverride&) = delete;

private:
    const bool power;
};
} // namespace tessaly::test
