// Linux: terminals show the progress in their title through the OSC 0
// sequence, written to standard error only when that is a terminal, so that
// standard output and every file or pipe stay as they are. The xterm title
// stack (CSI 22 t / CSI 23 t) brings the earlier title back; terminals
// without it ignore the sequence. There is no taskbar, sleep or failure
// pause to see to. OS calls only.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_io_os.h"
#include "platform/console_progress_os.h"

namespace platform::os {

bool save_title() noexcept {
    if (::isatty(STDERR_FILENO) == 0) return false;
    write_stderr("\x1b[22;0t");
    return true;
}

void set_title(std::string_view title) noexcept {
    if (::isatty(STDERR_FILENO) == 0) return;
    try {
        write_stderr(std::string("\x1b]0;").append(title).append("\x07"));
    } catch (...) {
        // out of memory for a title: show none
    }
}

void bring_back_title() noexcept { write_stderr("\x1b[23;0t"); }

void open_taskbar() noexcept {}
void show_on_taskbar(std::int64_t /*done*/, std::int64_t /*total*/, bool /*error*/) noexcept {}
void show_taskbar_error() noexcept {}
void close_taskbar() noexcept {}

void keep_awake(bool /*on*/) noexcept {}

ConsoleFacts console_facts() noexcept { return {}; }

void wait_for_key(std::string_view /*prompt*/) noexcept {}

}  // namespace platform::os
