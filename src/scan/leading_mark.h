// A log saved with a UTF-8 byte-order mark (as Notepad saves it) reads as
// the same log saved without one, on every platform: the mark is no text of
// the log, and decoded in a double-byte code page its last byte would take
// the character after it along.
#pragma once

#include <cstddef>
#include <string_view>

namespace scan {

inline constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

// How many of the log's first bytes, `head`, are left out of the scan.
constexpr std::size_t leading_mark_size(std::string_view head) noexcept {
    return head.starts_with(utf8_mark) ? utf8_mark.size() : 0;
}

}  // namespace scan
