// How a series shows itself in the console's title and on its taskbar
// button, written once over the system's calls.
#include "platform/console_progress.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace platform::os {

// The console window's taskbar button and the rest of has_console_window,
// from win32/console_progress.inc; called only where it is true.
void open_taskbar() noexcept;
void show_on_taskbar(std::int64_t done, std::int64_t total, bool error) noexcept;
void show_taskbar_error() noexcept;
void close_taskbar() noexcept;
void keep_awake(bool on) noexcept;
ConsoleFacts console_facts() noexcept;
void wait_for_key(std::string_view prompt) noexcept;

}  // namespace platform::os

// The title, on every system: save_title(), set_title(), bring_back_title().
#include "console_progress.inc"  // the system's: posix/ or win32/

namespace platform {
namespace {

// Read on the way out of an interrupt too, which may come on a thread of
// its own.
std::atomic<bool> title_saved{false};
bool run_failed = false;

}  // namespace

void show_progress(std::string_view title, std::int64_t done, std::int64_t total) noexcept {
    if (!title_saved) {
        if (!os::save_title()) return;
        title_saved = true;
        if constexpr (has_console_window) os::open_taskbar();
    }
    os::set_title(title);
    if constexpr (has_console_window)
        if (total > 0) os::show_on_taskbar(done, total, run_failed);
}

void show_progress_error() noexcept {
    run_failed = true;
    if constexpr (has_console_window) os::show_taskbar_error();
}

void clear_progress() noexcept {
    restore_title();
    if constexpr (has_console_window) os::close_taskbar();
    run_failed = false;
}

void restore_title() noexcept {
    if (title_saved.exchange(false)) os::bring_back_title();
}

void keep_awake(bool on) noexcept {
    if constexpr (has_console_window) os::keep_awake(on);
}

ConsoleFacts console_facts() noexcept {
    if constexpr (has_console_window) return os::console_facts();
    return {};
}

void wait_for_key(std::string_view prompt) noexcept {
    if constexpr (has_console_window) os::wait_for_key(prompt);
}

}  // namespace platform
