// Strict UTF-8: overlong forms, encoded surrogates and values beyond
// U+10FFFF are errors, so every code point has exactly one spelling.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Every text of the program is a UTF-8 literal. A compiler that encodes
// narrow literals otherwise (MSVC without /utf-8) would garble them all.
// The second check catches a source file read in another code page.
static_assert(std::string_view("\u597D") == "\xE5\xA5\xBD", "string literals must be UTF-8 (MSVC: /utf-8)");
static_assert(std::string_view("好") == "\u597D", "source files must be read as UTF-8 (MSVC: /utf-8)");

inline constexpr char32_t invalid_code_point = 0xFFFFFFFF;

// Decodes the code point at `pos` and advances `pos` past it. On an invalid
// sequence returns invalid_code_point and leaves `pos` unchanged.
char32_t decode_utf8(std::string_view s, std::size_t& pos) noexcept;

bool is_valid_utf8(std::string_view s) noexcept;

// Bytes to UTF-8 under these rules: a copy if valid, else false.
bool decode_strict_utf8(std::string_view bytes, std::string& utf8);

// Number of code points in valid UTF-8.
std::size_t count_code_points(std::string_view s) noexcept;

// Byte offset of code point number `index` in valid UTF-8 (s.size() if the
// text has fewer code points).
std::size_t offset_of_code_point(std::string_view s, std::size_t index) noexcept;

void append_utf8(std::string& out, char32_t cp);

}  // namespace text
