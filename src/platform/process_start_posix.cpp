// Linux: the process's start-up settings. OS calls only.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/os_posix.h"
#include "platform/process_start_os.h"

namespace platform::os {

void open_closed_standard_streams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // The lowest free descriptor is the one closed: those below are open.
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) (void)::open("/dev/null", O_RDONLY);
    }
}

void report_failed_writes() {
    for (const int sig : quiet_signals) (void)std::signal(sig, SIG_IGN);  // valid signals: can't fail
}

void keep_freed_memory() {
#ifdef __GLIBC__
    // Memory handed back to the system while the scan's threads run costs
    // every processor that runs one of them a flush of its address cache,
    // an interrupt apiece on a virtual machine. This program lives for
    // seconds, so it keeps what it frees, and big blocks come from the heap.
    (void)::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    (void)::mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace platform::os
