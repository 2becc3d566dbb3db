// Unicode properties that the number-reading rules need, from a table
// generated out of the Unicode Character Database.
#pragma once

namespace text {

const char* unicode_version() noexcept;
// Unicode's White_Space property (U+001C..U+001F are not in it).
bool is_white_space(char32_t cp) noexcept;
// The value 0..9 of a decimal digit (category Nd), or -1.
int decimal_digit_value(char32_t cp) noexcept;

}  // namespace text
