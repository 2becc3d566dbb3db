// Terminals show the progress in their title through the OSC 0 sequence,
// written to standard error only when that is a terminal, so that standard
// output and every file or pipe stay as they are. The xterm title stack
// (CSI 22 t / CSI 23 t) brings the earlier title back; terminals without it
// ignore the sequence. Sleep and the failure pause are Windows matters.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_progress.h"
#include "platform/os_primitives.h"

namespace platform {
namespace {

// Read on the way out of an interrupt too.
volatile std::sig_atomic_t title_pushed = 0;

}  // namespace

void show_progress(std::string_view title, std::int64_t /*done*/, std::int64_t /*total*/) noexcept {
    if (::isatty(STDERR_FILENO) == 0) return;
    try {
        std::string sequence;
        if (!title_pushed) sequence = "\x1b[22;0t";
        sequence.append("\x1b]0;").append(title).append("\x07");
        os::write_stderr(sequence);
        title_pushed = 1;
    } catch (...) {
        // out of memory for a title: show none
    }
}

void show_progress_error() noexcept {}

void clear_progress() noexcept { restore_title(); }

void restore_title() noexcept {
    if (!title_pushed) return;
    title_pushed = 0;
    os::write_stderr("\x1b[23;0t");
}

void keep_awake(bool /*on*/) noexcept {}

ConsoleFacts console_facts() noexcept { return {}; }

void wait_for_key(std::string_view /*prompt*/) noexcept {}

}  // namespace platform
