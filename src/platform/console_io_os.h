// Inside the platform layer only: the OS calls that console_io.cpp stands
// on, one implementation each in console_io_posix.cpp and
// console_io_win32.cpp. They decide nothing and word nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/os_base.h"

namespace platform::os {

// Readies the console for answers typed a line at a time, once at start.
void set_up_console();

// Writes all of `utf8` to standard output or standard error. Standard
// output gives up, with the reason, when an interrupt is pending.
Error write_stdout(std::string_view utf8);
void write_stderr(std::string_view utf8) noexcept;

enum class Read { got, end, failed, not_console, interrupted };
// Where stdin is a console that hands over whole lines (Windows), one
// line, its end included, in UTF-8; not_console anywhere else.
Read read_console_line(std::string& line, Error& error);
// One byte of stdin, so nothing meant for the benchmark, which shares our
// stdin, or for a later answer is swallowed. `interrupted` when an
// interrupt came before the byte did.
Read read_stdin_byte(char& byte, Error& error);

}  // namespace platform::os
