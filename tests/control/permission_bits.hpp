#pragma once
// Permission bits met as a folder's owner meets them: a process of root passes over them by its
// capabilities, so a test of a folder that may not be written or read drops those capabilities in
// a child process first.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace talven::test {

// Drops from the effective set of this process the capabilities that pass over permission bits:
// a process of root then meets the bits of the folders it owns as every owner does (an ordinary
// user holds none of them). False where the system refuses.
inline bool meet_permission_bits() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace talven::test
