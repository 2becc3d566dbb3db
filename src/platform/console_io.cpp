// Console text in and out, and its reports, written once over the
// system's calls. Standard output goes through one buffer, so a long
// listing costs few writes; flushed before every read, so a prompt always
// shows first.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/internal.h"
#include "platform/platform.h"
#include "text/utf16.h"

namespace platform::os {

enum class Read { got, end, failed, not_console, interrupted };
// Where the console hands over whole lines (console_hands_lines: Windows),
// one line, its end included, in UTF-8; not_console where stdin is none.
Read read_console_line(std::string& line, Error& error);

}  // namespace platform::os

// write_stdout() (which gives up, with the reason, when an interrupt is
// pending), write_stderr(), read_stdin_byte() (one byte, so that nothing
// meant for the benchmark, which shares our stdin, or for a later answer is
// swallowed; `interrupted` when an interrupt came first), and
// console_hands_lines.
#include "console_io.inc"  // the system's: posix/ or win32/

namespace platform {
namespace {

constexpr std::size_t out_buffer_limit = std::size_t{64} << 10;
// A text this long goes out as it is, after what waits in the buffer: it
// makes a big enough write of its own, and copying it costs more than the
// system call saved (a listing of 16,700 scores comes in pieces of 15 KB).
constexpr std::size_t direct_write_from = std::size_t{8} << 10;

std::string& out_buffer() {
    static std::string buffer;
    return buffer;
}

void after_writing_out(const os::Error& error) {
    act_on_interrupt();  // before a failure that it may have caused
    if (error) throw Failure("写入标准输出失败：" + reason_words(*error));
}

// The next byte of stdin, acting on an interrupt that comes meanwhile;
// nothing at the end of input.
std::optional<char> next_byte() {
    while (true) {
        char c = 0;
        os::Error error;
        const os::Read got = os::read_stdin_byte(c, error);
        if (got == os::Read::interrupted) {
            act_on_interrupt();
            continue;
        }
        if (got == os::Read::failed) throw Failure("读取标准输入失败：" + reason_words(*error));
        if (got != os::Read::got) return std::nullopt;
        return c;
    }
}

void read_utf8_line(std::string& line) {
    while (line.empty() || line.back() != '\n') {
        const auto byte = next_byte();
        if (!byte) return;
        line.push_back(*byte);
    }
}

void read_utf16_line(text::Utf16Reader& reader, std::string& line) {
    while (line.empty() || line.back() != '\n') {
        const auto byte = next_byte();
        if (!byte) return reader.finish(line);
        reader.add(*byte, line);
    }
}

// Where stdin is no console that hands over lines: byte by byte up to the
// line end, so that nothing meant for a later answer or for the benchmark
// is taken. Answers saved as UTF-16 (PowerShell 5.1's `>` and Out-File,
// Notepad's "Unicode") tell so by their byte-order mark and are read as such.
os::Read read_bytes_of_line(std::string& line) {
    static bool at_start = true;
    static std::optional<text::Utf16Reader> utf16;
    if (at_start) {
        at_start = false;
        if (const auto first = next_byte()) line.push_back(*first);
        if (line == "\xFF" || line == "\xFE") {
            if (const auto second = next_byte()) line.push_back(*second);
            if (const auto order = text::utf16_mark(line)) {
                utf16.emplace(*order);
                line.clear();
            }
        }
    }
    if (utf16)
        read_utf16_line(*utf16, line);
    else
        read_utf8_line(line);
    return line.empty() ? os::Read::end : os::Read::got;
}

}  // namespace

void write_out(std::string_view utf8) {
    if (utf8.size() >= direct_write_from) {
        flush_out();  // which acts on an interrupt first
        after_writing_out(os::write_stdout(utf8));
        return;
    }
    std::string& buffer = out_buffer();
    buffer.append(utf8);
    if (buffer.size() >= out_buffer_limit) flush_out();
}

void flush_out() {
    act_on_interrupt();
    std::string& buffer = out_buffer();
    if (buffer.empty()) return;
    const auto error = os::write_stdout(buffer);
    buffer.clear();
    after_writing_out(error);
}

void write_err(std::string_view utf8) noexcept { os::write_stderr(utf8); }

std::optional<std::string> read_line() {
    flush_out();
    static bool at_start = true;
    std::string line;
    os::Read got = os::Read::not_console;
    if constexpr (os::console_hands_lines) {
        os::Error error;
        got = os::read_console_line(line, error);
        if (got == os::Read::failed) throw Failure("读取控制台输入失败：" + reason_words(*error));
    }
    if (got == os::Read::not_console) got = read_bytes_of_line(line);
    if (got != os::Read::got) return std::nullopt;
    // An answer file saved with a byte-order mark reads as without it.
    if (at_start && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    at_start = false;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace platform
