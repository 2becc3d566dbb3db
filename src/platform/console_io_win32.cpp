// Windows: a console gets and gives UTF-16, so Chinese shows whatever its
// code page; a file or pipe gets the UTF-8 bytes. OS calls only; what they
// mean, and every report, is in console_io.cpp.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console_io_os.h"
#include "platform/os_win32.h"

namespace platform::os {
namespace {

Error write_console(HANDLE h, std::string_view utf8) {
    const std::wstring wide = widen(utf8);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
        // Old consoles refuse very long writes; never split a surrogate pair.
        std::size_t chunk = std::min<std::size_t>(rest.size(), 8192);
        if (chunk < rest.size() && IS_HIGH_SURROGATE(rest[chunk - 1])) --chunk;
        DWORD written = 0;
        if (::WriteConsoleW(h, rest.data(), static_cast<DWORD>(chunk), &written, nullptr) == 0) return last_reason();
        rest.remove_prefix(std::min<std::size_t>(written == 0 ? chunk : written, rest.size()));
    }
    return std::nullopt;
}

Error write_stream(DWORD which, std::string_view utf8) {
    HANDLE h = ::GetStdHandle(which);
    return is_console(h) ? write_console(h, utf8) : write_handle(h, utf8);
}

}  // namespace

void set_up_console() {
    // Answers are read a whole line at a time, echoed as typed, which a
    // parent that left the console in raw mode would break. Where the mode
    // can't be set the console is used as it is.
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (is_console(in) && ::GetConsoleMode(in, &mode) != 0)
        (void)::SetConsoleMode(in, mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
}

Error write_stdout(std::string_view utf8) { return write_stream(STD_OUTPUT_HANDLE, utf8); }

void write_stderr(std::string_view utf8) noexcept {
    try {
        (void)write_stream(STD_ERROR_HANDLE, utf8);
    } catch (...) {
        // nothing sensible is left to do with an error while reporting one
    }
}

// A line typed into the console, CR LF and all. Ctrl+Z at the start of a
// line means end of input, as it does for the C runtime.
Read read_console_line(std::string& line, Error& error) {
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE) return Read::end;
    if (!is_console(in)) return Read::not_console;
    std::wstring wide;
    std::array<wchar_t, 1024> buffer{};
    while (wide.empty() || wide.back() != L'\n') {
        DWORD count = 0;
        if (::ReadConsoleW(in, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr) == 0) {
            error = last_reason();
            return Read::failed;
        }
        if (count == 0) break;
        wide.append(buffer.data(), count);
    }
    if (wide.empty() || wide.front() == L'\x1a') return Read::end;
    line = narrow(wide);
    return Read::got;
}

Read read_stdin_byte(char& byte, Error& error) {
    DWORD count = 0;
    if (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &count, nullptr) == 0) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return Read::end;
        error = reason(e);
        return Read::failed;
    }
    return count == 0 ? Read::end : Read::got;
}

}  // namespace platform::os
