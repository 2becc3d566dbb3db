// Linux: the standard streams as plain descriptors. OS calls only; what
// they mean, and every report, is in console_io.cpp.
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/console_io_os.h"
#include "platform/interrupts_os.h"
#include "platform/os_posix.h"

namespace platform::os {

void set_up_console() {}  // a terminal's line mode is its user's

Error write_stdout(std::string_view utf8) { return write_fd(STDOUT_FILENO, utf8); }

void write_stderr(std::string_view utf8) noexcept {
    // Nothing sensible is left to do with an error while reporting one.
    while (!utf8.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, utf8.data(), utf8.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        utf8.remove_prefix(static_cast<std::size_t>(n));
    }
}

Read read_console_line(std::string& /*line*/, Error& /*error*/) { return Read::not_console; }

Read read_stdin_byte(char& byte, Error& error) {
    // Interrupts are let in only while waiting, so none can slip in between
    // the look at the pending one and the wait.
    const SignalsHeld held(handled_interrupts());
    if (pending_interrupt() != 0) return Read::interrupted;
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(STDIN_FILENO, &ready);
    if (::pselect(STDIN_FILENO + 1, &ready, nullptr, nullptr, nullptr, &held.old()) < 0) {
        if (errno == EINTR) return Read::interrupted;
        // Where stdin can't be waited for, the read below tells what it is.
    }
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n < 0) {
        if (errno == EINTR) return Read::interrupted;
        error = reason(errno);
        return Read::failed;
    }
    return n == 0 ? Read::end : Read::got;
}

}  // namespace platform::os
