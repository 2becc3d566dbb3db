// How a long series shows itself outside standard output, and how a failure
// stays readable. None of this may fail the program: where a channel is
// missing (no console, no taskbar, a pipe) nothing is shown.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Only Windows gives the program a console window of its own, with a
// taskbar button, a window that closes as the program ends, and the machine
// kept from sleeping on request. Elsewhere the title is all there is.
#ifdef _WIN32
inline constexpr bool has_console_window = true;
#else
inline constexpr bool has_console_window = false;
#endif

// The console's title becomes `title` (the earlier one is kept to come
// back); where has_console_window, the taskbar button shows done/total too.
void show_progress(std::string_view title, std::int64_t done, std::int64_t total) noexcept;
// A run could not start: the taskbar button turns to its error colour for
// the rest of the series.
void show_progress_error() noexcept;
// The earlier title back and the taskbar button plain again.
void clear_progress() noexcept;
// On the way out of an interrupt, from whatever thread takes it: only the
// earlier title back.
void restore_title() noexcept;

// While on, the computer doesn't go to sleep for want of input (the display
// still may turn off).
void keep_awake(bool on) noexcept;

struct ConsoleFacts {
    bool sole_process = false;  // no other process shares the console
    bool input_is_console = false;
    bool output_is_console = false;
    bool window_visible = false;  // the console has a window that is shown
};
// All false where there is no console window.
ConsoleFacts console_facts() noexcept;

// Whether the console is a window of the program's own that someone sees,
// which closes as the program ends (started from Explorer): what was
// written in it vanishes then. Not a console shared with the user's shell
// or a script, nor redirected streams, nor a window nobody sees (a task run
// whether the user is logged on or not), where nobody could answer a wait.
constexpr bool closes_with_us(const ConsoleFacts& console) {
    return console.sole_process && console.input_is_console && console.output_is_console && console.window_visible;
}

// Writes `prompt` to standard error and waits for a key on the console;
// nothing where there is no console window.
void wait_for_key(std::string_view prompt) noexcept;

}  // namespace platform
