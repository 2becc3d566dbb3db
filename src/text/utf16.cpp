/*
 * Pairs incoming bytes into 16-bit units and units into code points, appending each to the
 * caller's string as soon as it is complete. An odd first byte and a high surrogate wait in the
 * reader between calls, so finish() has to follow the last add().
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace text {
namespace {

constexpr char32_t replacement = 0xFFFD;

constexpr bool is_high(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<Utf16Order> utf16_mark(std::string_view head) noexcept {
    if (head.starts_with("\xFF\xFE")) return Utf16Order::little_endian;
    if (head.starts_with("\xFE\xFF")) return Utf16Order::big_endian;
    return std::nullopt;
}

void Utf16Reader::add(char byte, std::string& utf8) {
    const auto b = static_cast<unsigned char>(byte);
    if (!first_byte_) {
        first_byte_ = b;
        return;
    }
    const unsigned char first = *first_byte_;
    first_byte_.reset();
    const auto unit = static_cast<char16_t>(order_ == Utf16Order::little_endian ? first | (b << 8) : (first << 8) | b);
    add_unit(unit, utf8);
}

void Utf16Reader::add_unit(char16_t unit, std::string& utf8) {
    if (high_ != 0) {
        const char16_t high = high_;
        high_ = 0;
        if (is_low(unit)) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600.
            append_utf8(utf8, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
        // Only the waiting half is replaced; the new unit goes on below, as it may start a pair
        // itself.
        append_utf8(utf8, replacement);
    }
    if (is_high(unit))
        high_ = unit;
    else
        append_utf8(utf8, is_low(unit) ? replacement : unit);
}

void Utf16Reader::finish(std::string& utf8) {
    if (high_ != 0 || first_byte_) append_utf8(utf8, replacement);
    high_ = 0;
    first_byte_.reset();
}

}  // namespace text
