/*
 * Decodes, checks, counts and encodes UTF-8. Validation runs on the decoder, so both accept the
 * same sequences, with a shortcut over blocks of ASCII. Counting and offset search only tell
 * continuation bytes from the others, so they rely on text that is already valid.
 */
#include "text/utf8.h"

#include <cstring>

namespace text {
namespace {

constexpr bool is_continuation(unsigned char c) noexcept { return (c & 0xC0) == 0x80; }

// The ASCII fast path checks eight bytes at a time.
constexpr std::size_t word = 8;
constexpr unsigned long long high_bits = 0x8080808080808080ULL;

bool all_ascii(const char* p) noexcept {
    unsigned long long w = 0;
    // Copying avoids an unaligned read. Byte order doesn't matter, since the mask is the same for
    // each byte.
    std::memcpy(&w, p, word);
    return (w & high_bits) == 0;
}

}  // namespace

char32_t decode_utf8(std::string_view s, std::size_t& pos) noexcept {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c0 = at(pos);
    if (c0 < 0x80) {
        ++pos;
        return c0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards only values beyond U+10FFFF, so no
    // branch takes them.
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        len = 2, cp = c0 & 0x1Fu, min = 0x80;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        len = 3, cp = c0 & 0x0Fu, min = 0x800;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        len = 4, cp = c0 & 0x07u, min = 0x10000;
    } else {
        return invalid_code_point;
    }
    // Needs pos within s, as the read of the first byte does; the subtraction then can't wrap.
    if (s.size() - pos < len) return invalid_code_point;
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char c = at(pos + i);
        if (!is_continuation(c)) return invalid_code_point;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Catches what the first byte alone can't: E0 9F BF decodes to 0x7FF, below the 0x800 that
    // three bytes must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid_code_point;
    pos += len;
    return cp;
}

bool is_valid_utf8(std::string_view s) noexcept {
    std::size_t pos = 0;
    while (pos < s.size()) {
        // A block with a non-ASCII byte falls through to decode one code point, then the next
        // eight bytes are tried from there.
        if (s.size() - pos >= word && all_ascii(s.data() + pos)) {
            pos += word;
            continue;
        }
        if (decode_utf8(s, pos) == invalid_code_point) return false;
    }
    return true;
}

bool decode_strict_utf8(std::string_view bytes, std::string& utf8) {
    // Checked before the assignment, so a refused input leaves utf8 as it was.
    if (!is_valid_utf8(bytes)) return false;
    utf8.assign(bytes);
    return true;
}

std::size_t count_code_points(std::string_view s) noexcept {
    std::size_t n = 0;
    for (const char c : s) n += is_continuation(static_cast<unsigned char>(c)) ? 0u : 1u;
    return n;
}

std::size_t offset_of_code_point(std::string_view s, std::size_t index) noexcept {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (is_continuation(static_cast<unsigned char>(s[i]))) continue;
        if (seen == index) return i;
        ++seen;
    }
    return s.size();
}

// Expects a real code point, not invalid_code_point. U+20AC, for example, becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

}  // namespace text
