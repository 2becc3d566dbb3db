/*
 * Turns raw bytes into counts, scores and report lines in stages that can each refuse the input.
 * decode yields code points, ascii_mapped folds them to one ASCII character apiece, and accepts
 * runs that text through a state table. Only text that passed the table reaches strtoll or strtod,
 * so the conversions need no error parsing of their own. scan_log works beside this on whole logs:
 * it uses decode to test each line, and score_text later cuts the score's code points out of a
 * line it kept.
 */
#include "reference_reading.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

namespace reference {
namespace {

// The well-formed byte sequences of UTF-8, one row per lead-byte range:
// lead range, then the allowed range of each following byte.
struct Form {
    unsigned char lead_lo, lead_hi;
    int length;
    // Only the second byte has a range of its own; decode holds a third or fourth byte to
    // 0x80..0xBF. The narrower ranges shut out overlong forms (E0, F0), surrogates (ED) and values
    // above 0x10FFFF (F4).
    unsigned char second_lo, second_hi;
};
constexpr std::array<Form, 9> forms{{
    {0x00, 0x7F, 1, 0, 0},
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
}};

const std::set<char32_t> white_space = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                        0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                        0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

// Category Nd with its values, straight from UnicodeData.txt.
const std::map<char32_t, int>& digits() {
    // Built on the first call and kept, so the file is read once per process.
    static const std::map<char32_t, int> table = [] {
        std::map<char32_t, int> t;
        std::ifstream in(R15_UNICODE_DATA);
        if (!in) {
            (void)std::fprintf(stderr, "cannot read %s\n", R15_UNICODE_DATA);
            std::abort();
        }
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields(1);
            for (const char c : line) {
                if (c == ';')
                    fields.emplace_back();
                else
                    fields.back().push_back(c);
            }
            // Field 0 is the code point in hexadecimal, field 2 the category and field 6 the digit
            // value; the size test comes first so that a short line is skipped and not indexed
            // past its end.
            if (fields.size() > 6 && fields[2] == "Nd")
                t[static_cast<char32_t>(std::stoul(fields[0], nullptr, 16))] = std::stoi(fields[6]);
        }
        if (t.size() < 600) std::abort();  // not the database we expect
        return t;
    }();
    return table;
}

// Character classes of the grammar tables.
enum Class { W, S, D, U, P, E, X, classes };

// Expects text from ascii_mapped. X takes whatever has no part in a number, '#' included, and
// leads to refusal from every state.
Class class_of(char c) {
    switch (c) {
        case ' ':
            return W;
        case '+':
        case '-':
            return S;
        case '_':
            return U;
        case '.':
            return P;
        case 'e':
        case 'E':
            return E;
        default:
            return (c >= '0' && c <= '9') ? D : X;
    }
}

constexpr int no = -1;
using Row = std::array<int, classes>;

// Runs a state table; true if it ends in an accepting state.
template <std::size_t N>
bool accepts(const std::array<Row, N>& table, const std::set<int>& accepting, std::string_view mapped) {
    int state = 0;
    for (const char c : mapped) {
        // The refusal test must follow at once, since -1 can't index the next row. For counts,
        // "1_0" goes 0, 2, 3, 2 and passes, while "1_" stops in 3, which isn't accepting; empty
        // text stays in 0 and fails too.
        state = table[static_cast<std::size_t>(state)][class_of(c)];
        if (state == no) return false;
    }
    return accepting.count(state) == 1;
}

//                                     W   S   D   U   P   E   X
constexpr std::array<Row, 5> count_table{{
    {0, 1, 2, no, no, no, no},    // 0 leading white space
    {no, no, 2, no, no, no, no},  // 1 sign
    {4, no, 2, 3, no, no, no},    // 2 digits
    {no, no, 2, no, no, no, no},  // 3 underscore
    {4, no, no, no, no, no, no},  // 4 trailing white space
}};

// States 4 and 5 keep the point apart by what came before it: "1." may end there, "." may not. "
// 1.5e3 " runs 0, 0, 2, 5, 6, 7, 9, 11.
constexpr std::array<Row, 13> score_table{{
    {0, 1, 2, no, 4, no, no},      // 0 leading white space
    {no, no, 2, no, 4, no, no},    // 1 sign
    {11, no, 2, 3, 5, 7, no},      // 2 whole digits
    {no, no, 2, no, no, no, no},   // 3 underscore in the whole part
    {no, no, 6, no, no, no, no},   // 4 point without whole digits
    {11, no, 6, no, no, 7, no},    // 5 point after whole digits
    {11, no, 6, 12, no, 7, no},    // 6 fraction digits
    {no, 8, 9, no, no, no, no},    // 7 exponent letter
    {no, no, 9, no, no, no, no},   // 8 exponent sign
    {11, no, 9, 10, no, no, no},   // 9 exponent digits
    {no, no, 9, no, no, no, no},   // 10 underscore in the exponent
    {11, no, no, no, no, no, no},  // 11 trailing white space
    {no, no, 6, no, no, no, no},   // 12 underscore in the fraction
}};

std::string without(std::string_view s, std::string_view drop) {
    std::string out;
    for (const char c : s)
        if (drop.find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Does no checking of its own; it relies on code points that came from decode. 0xE9 becomes C3 A9.
void append_utf8(std::string& out, char32_t cp) {
    const auto put = [&](char32_t v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) return put(cp);
    if (cp < 0x800) return put(0xC0 | (cp >> 6)), put(0x80 | (cp & 0x3F));
    if (cp < 0x10000) return put(0xE0 | (cp >> 12)), put(0x80 | ((cp >> 6) & 0x3F)), put(0x80 | (cp & 0x3F));
    put(0xF0 | (cp >> 18)), put(0x80 | ((cp >> 12) & 0x3F)), put(0x80 | ((cp >> 6) & 0x3F)), put(0x80 | (cp & 0x3F));
}

}  // namespace

std::optional<std::vector<char32_t>> decode(std::string_view bytes) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const Form* form = nullptr;
        for (const Form& f : forms)
            if (lead >= f.lead_lo && lead <= f.lead_hi) form = &f;
        if (form == nullptr) return std::nullopt;
        const auto length = static_cast<std::size_t>(form->length);
        // Written as a subtraction from the size, which can't wrap because i is below it. A
        // sequence cut off by the end of the input is refused here, before its bytes are read.
        if (bytes.size() - i < length) return std::nullopt;
        // The mask strips the length bits from the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. E2 82 AC starts as 2, grows to 0x82 and ends as 0x20AC.
        char32_t cp = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char lo = k == 1 ? form->second_lo : 0x80;
            const unsigned char hi = k == 1 ? form->second_hi : 0xBF;
            if (b < lo || b > hi) return std::nullopt;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

std::optional<std::string> ascii_mapped(std::string_view utf8) {
    const auto cps = decode(utf8);
    if (!cps) return std::nullopt;
    std::string out;
    for (const char32_t cp : *cps) {
        // White space is tested first, so tabs and line ends become blanks and don't fall through
        // to '#'.
        if (white_space.count(cp) == 1) {
            out.push_back(' ');
        } else if (const auto d = digits().find(cp); d != digits().end()) {
            out.push_back(static_cast<char>('0' + d->second));
        } else if (cp > 0x20 && cp < 0x7F) {
            out.push_back(static_cast<char>(cp));
        } else {
            out.push_back('#');
        }
    }
    return out;
}

Count read_count(std::string_view utf8) {
    const auto mapped = ascii_mapped(utf8);
    if (!mapped || !accepts(count_table, {2, 4}, *mapped)) return {false, 0};
    std::string digits_only = without(*mapped, " _+-");
    // The table allows a sign only in front of the digits, so a '-' found anywhere is the number's
    // sign.
    const bool negative = mapped->find('-') != std::string::npos;
    // Leading zeros go so that length can stand for magnitude below. For "000" the search gives
    // npos and the minimum keeps one zero; the accepting states guarantee at least one digit.
    digits_only.erase(0, std::min(digits_only.find_first_not_of('0'), digits_only.size() - 1));
    const std::string limit = negative ? "9223372036854775808" : "9223372036854775807";
    // With equal lengths, comparing as text is comparing as numbers. The negative limit is one
    // higher, so -9223372036854775808 is still valid.
    if (digits_only.size() > limit.size() || (digits_only.size() == limit.size() && digits_only > limit))
        return {false, 0};
    // strtoll sets errno only on failure, so an old value would look like an overflow.
    errno = 0;
    const long long value = std::strtoll((negative ? "-" + digits_only : digits_only).c_str(), nullptr, 10);
    if (errno != 0) std::abort();  // the comparison above should have caught it
    return {true, value};
}

Score read_score(std::string_view utf8) {
    const auto mapped = ascii_mapped(utf8);
    if (!mapped) return {Kind::not_a_number, 0};
    const std::string word = lower(without(*mapped, " "));
    for (const char* special : {"inf", "infinity", "nan"}) {
        const std::string w = special;
        if (word == w || word == "+" + w || word == "-" + w) {
            // Blanks may stand only around the word, not inside it.
            const auto first = mapped->find_first_not_of(' ');
            const auto last = mapped->find_last_not_of(' ');
            // "in f" also gives the word "inf", but spans four characters instead of three, so it
            // goes on to the table and is refused there.
            if (last - first + 1 == word.size()) return {Kind::not_finite, 0};
        }
    }
    if (!accepts(score_table, {2, 5, 6, 9, 11}, *mapped)) return {Kind::not_a_number, 0};
    // strtod would stop at an underscore, so they are removed once the table has approved their
    // places.
    const std::string ascii = without(*mapped, " _");
    const double value = std::strtod(ascii.c_str(), nullptr);
    // A well-formed number can still be too large: "1e999" comes back infinite.
    if (!std::isfinite(value)) return {Kind::not_finite, 0};
    // Truncating -0.5 gives negative zero; adding 0.0 makes it plain zero.
    return {Kind::ok, std::trunc(value) + 0.0};
}

Log scan_log(std::string_view bytes) {
    Log log;
    std::size_t number = 0;
    std::size_t start = 0;
    // Reads start as it stands at the call, so the caller moves start only afterwards. After the
    // first undecodable line nothing more is examined or collected.
    const auto take = [&](std::size_t end, bool has_line_end) {
        ++number;
        if (log.bad_line != 0) return;
        const std::string_view text = bytes.substr(start, end - start);
        if (!decode(text)) {
            log.bad_line = number;
            log.report_lines.clear();
        } else if (text.find("Rendering (Multiple CPU)") != std::string_view::npos) {
            log.report_lines.push_back({std::string(text), has_line_end, number});
        }
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        take(i, true);
        // CR LF is one line end, while a lone CR or LF is one by itself: "a\r\n\nb" has three
        // lines, the second empty.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line end is a line too, but input that stops on a line end gets no extra
    // empty one.
    if (start < bytes.size()) take(bytes.size(), false);
    return log;
}

std::string score_text(const Line& line) {
    // The text must be decodable, as the lines kept by scan_log are; nullopt isn't checked for.
    const std::vector<char32_t> cps = *decode(line.text);
    const std::size_t length = cps.size() + (line.has_line_end ? 1 : 0);
    std::string out;
    // Adding 5 to i avoids wrapping below zero for short lines, which give an empty result. With
    // 40 code points and a line end, length is 41 and i runs from 27 to 35; without the line end
    // it stops at 34.
    for (std::size_t i = 27; i + 5 < length; ++i) append_utf8(out, cps[i]);
    return out;
}

}  // namespace reference
