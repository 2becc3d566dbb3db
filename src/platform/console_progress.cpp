// How a series shows itself in the console's title and on its taskbar
// button, written once over console_progress_os.h.
#include "platform/console_progress.h"

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/console_progress_os.h"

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
        os::open_taskbar();
    }
    os::set_title(title);
    if (total > 0) os::show_on_taskbar(done, total, run_failed);
}

void show_progress_error() noexcept {
    run_failed = true;
    os::show_taskbar_error();
}

void clear_progress() noexcept {
    restore_title();
    os::close_taskbar();
    run_failed = false;
}

void restore_title() noexcept {
    if (title_saved.exchange(false)) os::bring_back_title();
}

void keep_awake(bool on) noexcept { os::keep_awake(on); }

ConsoleFacts console_facts() noexcept { return os::console_facts(); }

void wait_for_key(std::string_view prompt) noexcept { os::wait_for_key(prompt); }

}  // namespace platform
