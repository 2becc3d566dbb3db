#include "text/number_reading.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

#include "text/unicode_tables.h"
#include "text/utf8.h"

namespace text {
namespace {

// Walks the text one code point at a time; an invalid UTF-8 sequence reads
// as a code point that no rule accepts.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}

    bool at_end() const { return pos_ >= s_.size(); }

    char32_t peek() const {
        if (at_end()) return invalid_code_point;
        std::size_t p = pos_;
        return decode_utf8(s_, p);
    }

    // Only called after peek() gave a valid code point.
    void advance() { decode_utf8(s_, pos_); }

    // Position bookkeeping lets a rule look two code points ahead.
    std::size_t mark() const { return pos_; }
    void reset(std::size_t mark) { pos_ = mark; }

    bool take_ascii(char c) {
        if (peek() != static_cast<char32_t>(c)) return false;
        advance();
        return true;
    }

    bool take_ascii_any(std::string_view chars, char& taken) {
        for (const char c : chars) {
            if (take_ascii(c)) {
                taken = c;
                return true;
            }
        }
        return false;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

void skip_white_space(Cursor& c) {
    while (!c.at_end() && is_white_space(c.peek())) c.advance();
}

// Digits with single underscores between two digits, each handed to
// `take` as its value. False if not even one digit stands at the cursor.
template <typename Take>
bool take_digits(Cursor& c, Take take) {
    bool any = false;
    while (true) {
        const int d = decimal_digit_value(c.peek());
        if (d < 0) return any;
        c.advance();
        take(d);
        any = true;
        const std::size_t before = c.mark();
        if (c.take_ascii('_') && decimal_digit_value(c.peek()) < 0) {
            c.reset(before);
            return true;
        }
    }
}

bool finished(Cursor& c) {
    skip_white_space(c);
    return c.at_end();
}

bool ascii_iequal(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char ch = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (ch != lower[i]) return false;
    }
    return true;
}

std::optional<double> special_word(std::string_view word) {
    if (ascii_iequal(word, "inf") || ascii_iequal(word, "infinity")) return std::numeric_limits<double>::infinity();
    if (ascii_iequal(word, "nan")) return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// A saturating count: far beyond any exponent that a double can take, and
// never wrapping, however long the text.
constexpr long long exponent_cap = 1'000'000'000'000LL;
long long saturated(long long value) { return std::clamp(value, -exponent_cap, exponent_cap); }

// The nearest double, ties to even, from a text of at most some 800
// characters: the kept digits, the rest's stand-in, the power of ten.
double convert(const Numeral& n) {
    const double zero = n.negative ? -0.0 : 0.0;
    if (n.count == 0) return zero;
    std::array<char, Numeral::kept_max + 32> ascii{};
    char* p = ascii.data();
    if (n.negative) *p++ = '-';
    p = std::copy(n.kept.begin(), n.kept.begin() + static_cast<std::ptrdiff_t>(n.count), p);
    long long power = n.scale + (n.exponent_negative ? -n.exponent : n.exponent);
    if (n.rest_nonzero) {
        *p++ = '1';
        --power;
    }
    // Far enough out either way to overflow or underflow, and printable.
    power = std::clamp(power, -100'000LL, 100'000LL);
    *p++ = 'e';
    p = std::to_chars(p, ascii.data() + ascii.size(), power).ptr;
    double value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), p, value);
    if (ec == std::errc::result_out_of_range) {
        // Where its first digit stands tells overflow from underflow.
        const bool large = static_cast<long long>(n.count) + power > 0;
        const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
        return n.negative ? -magnitude : magnitude;
    }
    if (ec != std::errc() || end != p) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

ScoreReading cut_to_whole(double value) {
    if (!std::isfinite(value)) return {ScoreStatus::not_finite, 0};
    // Adding zero turns a negative zero into a positive one.
    return {ScoreStatus::ok, std::trunc(value) + 0.0};
}

// The common case, ASCII blanks around a plain numeral with ASCII digits,
// read without the general way. std::nullopt sends anything else, a number
// out of range included, the general way.
std::optional<ScoreReading> read_plain_ascii(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // A long numeral goes the general way, which keeps no more of it than
    // its double needs, whatever the library's conversion would.
    constexpr std::size_t plain_max = 64;
    if (s.size() > plain_max) return std::nullopt;
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    const std::size_t whole = digits();
    std::size_t fraction = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole + fraction == 0) return std::nullopt;
    const bool plain = i == s.size();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // Below 10^9 doubles lie less than 2^-23 apart, so the double nearest to
    // a numeral with at most six decimals stays below the next whole number:
    // its whole part is the score.
    if (plain && whole <= 9 && fraction <= 6) {
        // Summed as an integer, which is exact as the double it becomes
        // and half as slow a chain from digit to digit.
        std::uint32_t whole_part = 0;
        for (const char d : s.substr(0, whole)) whole_part = whole_part * 10 + static_cast<std::uint32_t>(d - '0');
        const auto value = static_cast<double>(whole_part);
        return cut_to_whole(negative ? -value : value);
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return cut_to_whole(negative ? -value : value);
}

}  // namespace

namespace {

// -2^63 fits, 2^63 does not.
std::uint64_t limit_for(bool negative) {
    return negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
}

struct WholeNumber {
    bool negative = false;
    std::optional<std::uint64_t> magnitude;  // none beyond 64 bits' reach of its sign
};

// The count's grammar: white space, optional sign, digits, white space.
std::optional<WholeNumber> read_whole(std::string_view text) {
    Cursor c(text);
    skip_white_space(c);
    char sign = '+';
    c.take_ascii_any("+-", sign);
    WholeNumber n;
    n.negative = sign == '-';
    const std::uint64_t limit = limit_for(n.negative);
    std::uint64_t value = 0;
    bool within = true;
    const auto digit = [&](int d) {
        const auto v = static_cast<std::uint64_t>(d);
        within = within && value <= (limit - v) / 10;
        if (within) value = value * 10 + v;
    };
    if (!take_digits(c, digit) || !finished(c)) return std::nullopt;
    if (within) n.magnitude = value;
    return n;
}

}  // namespace

std::optional<std::int64_t> read_count(std::string_view text) {
    const auto n = read_whole(text);
    if (!n) return std::nullopt;
    const auto value = n->magnitude;
    if (!value) return std::nullopt;
    if (n->negative) return *value == 0 ? 0 : -static_cast<std::int64_t>(*value - 1) - 1;
    return static_cast<std::int64_t>(*value);
}

CountRange count_range(std::string_view text) {
    const auto n = read_whole(text);
    if (!n) return CountRange::no_number;
    if (n->magnitude) return CountRange::fits;
    return n->negative ? CountRange::below : CountRange::above;
}

ScoreReading read_score(std::string_view text) {
    if (const auto plain = read_plain_ascii(text)) return *plain;
    ScoreReader reader;
    reader.feed(text);
    return reader.finish();
}

void Numeral::whole_digit(int d) {
    if (count == 0 && d == 0) return;  // a leading zero
    if (count < kept_max) {
        kept[count++] = static_cast<char>('0' + d);
    } else {
        rest_nonzero = rest_nonzero || d != 0;
        scale = saturated(scale + 1);
    }
}

void Numeral::fraction_digit(int d) {
    if (count == 0 && d == 0) {
        scale = saturated(scale - 1);
    } else if (count < kept_max) {
        kept[count++] = static_cast<char>('0' + d);
        scale = saturated(scale - 1);
    } else {
        rest_nonzero = rest_nonzero || d != 0;
    }
}

void Numeral::exponent_digit(int d) { exponent = std::min(exponent * 10 + d, exponent_cap); }

void ScoreReader::feed(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size() && state_ != State::failed;) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            add(byte);
            ++pos;
            continue;
        }
        const char32_t cp = decode_utf8(utf8, pos);
        if (cp == invalid_code_point) ++pos;
        add(cp);
    }
}

namespace {

// ASCII, which most texts are, without the table.
int digit_value(char32_t cp) {
    if (cp >= 0x80) return decimal_digit_value(cp);
    return cp >= '0' && cp <= '9' ? static_cast<int>(cp - '0') : -1;
}
bool white(char32_t cp) { return cp == ' ' || is_white_space(cp); }
bool ascii_letter(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
bool exponent_letter(char32_t cp) { return cp == 'e' || cp == 'E'; }

}  // namespace

// Underscores stand only between two digits; white space ends the number
// and only white space may follow it.
void ScoreReader::add(char32_t cp) {
    const int d = digit_value(cp);
    switch (state_) {
        case State::lead:
            if (white(cp)) return;
            if (cp == '+' || cp == '-') {
                numeral_.negative = cp == '-';
                state_ = State::sign;
                return;
            }
            return after_sign(cp);
        case State::sign:
            return after_sign(cp);
        case State::whole:
        case State::fraction:
        case State::exponent:
            if (d >= 0) break;
            if (cp == '_') {
                state_ = state_ == State::whole      ? State::whole_gap
                         : state_ == State::fraction ? State::fraction_gap
                                                     : State::exponent_gap;
                return;
            }
            if (state_ == State::whole && cp == '.') {
                state_ = State::point;
                return;
            }
            if (state_ != State::exponent && exponent_letter(cp)) {
                state_ = State::exponent_mark;
                return;
            }
            state_ = white(cp) ? State::trail : State::failed;
            return;
        case State::point:
            if (d >= 0) {
                state_ = State::fraction;
                break;
            }
            if (has_whole_ && exponent_letter(cp)) {
                state_ = State::exponent_mark;
            } else {
                state_ = has_whole_ && white(cp) ? State::trail : State::failed;
            }
            return;
        case State::exponent_mark:
            if (cp == '+' || cp == '-') {
                numeral_.exponent_negative = cp == '-';
                state_ = State::exponent_sign;
                return;
            }
            [[fallthrough]];
        case State::exponent_sign:
        case State::exponent_gap:
            if (d < 0) {
                state_ = State::failed;
                return;
            }
            state_ = State::exponent;
            break;
        case State::whole_gap:
        case State::fraction_gap:
            if (d < 0) {
                state_ = State::failed;
                return;
            }
            state_ = state_ == State::whole_gap ? State::whole : State::fraction;
            break;
        case State::word:
            return in_word(cp);
        case State::trail:
            if (!white(cp)) state_ = State::failed;
            return;
        case State::failed:
            return;
    }
    // A digit, in the part that the state now names.
    if (state_ == State::whole) {
        numeral_.whole_digit(d);
    } else if (state_ == State::fraction) {
        numeral_.fraction_digit(d);
    } else {
        numeral_.exponent_digit(d);
    }
}

void ScoreReader::after_sign(char32_t cp) {
    const int d = digit_value(cp);
    if (d >= 0) {
        has_whole_ = true;
        state_ = State::whole;
        numeral_.whole_digit(d);
    } else if (cp == '.') {
        state_ = State::point;
    } else if (ascii_letter(cp)) {
        is_word_ = true;
        state_ = State::word;
        in_word(cp);
    } else {
        state_ = State::failed;
    }
}

void ScoreReader::in_word(char32_t cp) {
    if (ascii_letter(cp)) {
        if (word_size_ < word_.size()) word_[word_size_++] = static_cast<char>(cp);
    } else {
        state_ = white(cp) ? State::trail : State::failed;
    }
}

ScoreReading ScoreReader::finish() const {
    switch (state_) {
        case State::point:
            if (!has_whole_) return {ScoreStatus::not_a_number, 0};
            [[fallthrough]];
        case State::whole:
        case State::fraction:
        case State::exponent:
            return cut_to_whole(convert(numeral_));
        case State::word:
        case State::trail:
            if (!is_word_) return cut_to_whole(convert(numeral_));
            if (const auto word = special_word({word_.data(), word_size_}))
                return cut_to_whole(numeral_.negative ? -*word : *word);
            return {ScoreStatus::not_a_number, 0};
        default:
            return {ScoreStatus::not_a_number, 0};
    }
}

char* write_whole(char* first, char* last, double value) {
    // Whole doubles below 2^63 are exact as 64-bit integers, which print fast.
    if (std::fabs(value) < 0x1p63) return std::to_chars(first, last, static_cast<std::int64_t>(value)).ptr;
    const auto [ptr, ec] = std::to_chars(first, last, value + 0.0, std::chars_format::fixed, 0);
    if (ec != std::errc()) {
        *first = '?';
        return first + 1;
    }
    return ptr;
}

std::string format_whole(double value) {
    std::array<char, whole_digits_max> buffer{};
    return {buffer.data(), write_whole(buffer.data(), buffer.data() + buffer.size(), value)};
}

}  // namespace text
