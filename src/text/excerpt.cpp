#include "text/excerpt.h"

#include <string_view>

#include "text/utf8.h"

namespace text {
namespace {

// Characters that show as nothing, or turn the text around it: a
// byte-order mark before an answer, say. Shown by their number instead.
bool invisible(char32_t cp) {
    return cp == 0xFEFF || cp == 0x00AD || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F);
}

void append_escaped(std::string& out, char32_t cp) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    out += "<U+";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(cp >> shift) & 0xF];
    out += '>';
}

}  // namespace

std::string excerpt(std::string_view s, std::size_t max_code_points) {
    constexpr char32_t replacement = 0xFFFD;
    std::string out;
    std::size_t pos = 0;
    for (std::size_t n = 0; pos < s.size(); ++n) {
        if (n == max_code_points) {
            out += "…";
            break;
        }
        char32_t cp = decode_utf8(s, pos);
        if (cp == invalid_code_point) {
            ++pos;
            cp = replacement;
        } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            cp = replacement;
        } else if (invisible(cp)) {
            append_escaped(out, cp);
            continue;
        }
        append_utf8(out, cp);
    }
    return out;
}

}  // namespace text
