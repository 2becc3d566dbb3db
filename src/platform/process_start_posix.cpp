// Linux: the process's start-up settings. OS calls only.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/posix/os.h"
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

}  // namespace platform::os
