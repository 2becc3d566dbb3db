/*
 * Decodes the text one code point at a time and encodes each again, so the result is valid UTF-8
 * whatever bytes came in.
 */
#include "text/excerpt.h"

#include "text/utf8.h"

namespace text {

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
            // A failed decode leaves pos where it was, so without this step the loop would never
            // end.
            ++pos;
            cp = replacement;
        } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            cp = replacement;
        }
        append_utf8(out, cp);
    }
    return out;
}

}  // namespace text
