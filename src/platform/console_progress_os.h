// Inside the platform layer only: the OS calls that console_progress.cpp
// stands on, one implementation each in console_progress_posix.cpp and
// console_progress_win32.cpp. Each is best effort and never fails: where a
// channel is missing it shows nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console_progress.h"

namespace platform::os {

// Keeps the console's title to come back to; false where there is no title
// to set (no console, no terminal).
bool save_title() noexcept;
void set_title(std::string_view title) noexcept;
// The kept title back.
void bring_back_title() noexcept;

// The console window's taskbar button, where there is one.
void open_taskbar() noexcept;
void show_on_taskbar(std::int64_t done, std::int64_t total, bool error) noexcept;
void show_taskbar_error() noexcept;
void close_taskbar() noexcept;

void keep_awake(bool on) noexcept;
ConsoleFacts console_facts() noexcept;
void wait_for_key(std::string_view prompt) noexcept;

}  // namespace platform::os
