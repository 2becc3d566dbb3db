// The number-reading rules shared by the run count and the scores: Unicode
// white space around the number, an ASCII sign, Unicode decimal digits with
// single underscores between digits. Independent of the C locale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// A whole number: white space, optional sign, digits, white space.
// std::nullopt for anything else and for values beyond 64 bits.
std::optional<std::int64_t> read_count(std::string_view text);

// Whether a text is a whole number of that grammar at all, and if so
// whether it fits in 64 bits or lies above or below them.
enum class CountRange { fits, above, below, no_number };
CountRange count_range(std::string_view text);

enum class ScoreStatus { ok, not_a_number, not_finite };

struct ScoreReading {
    ScoreStatus status;
    double value;  // whole number, never negative zero; valid when ok
};

// A decimal number (or inf, infinity, nan in any case), rounded to the
// nearest double, ties to even, then cut toward zero.
ScoreReading read_score(std::string_view text);

// A numeral as little as its nearest double needs, whatever its length:
// its first significant digits, whether any digit after them is not zero,
// and the power of ten that the kept digits, read as a whole number, take.
// 769 digits decide the rounding of any decimal number; one more stands
// for the nonzero rest, which can then never look like a tie.
struct Numeral {
    static constexpr std::size_t kept_max = 769;
    bool negative = false;
    std::array<char, kept_max + 1> kept{};
    std::size_t count = 0;
    bool rest_nonzero = false;
    long long scale = 0;  // saturated
    long long exponent = 0;
    bool exponent_negative = false;

    void whole_digit(int d);
    void fraction_digit(int d);
    void exponent_digit(int d);
};

// read_score a piece at a time, each piece whole code points, in a room
// that stays the same whatever the text's length.
class ScoreReader {
public:
    void feed(std::string_view utf8);
    void add(char32_t cp);
    ScoreReading finish() const;

private:
    enum class State {
        lead,
        sign,
        whole,
        whole_gap,
        point,
        fraction,
        fraction_gap,
        exponent_mark,
        exponent_sign,
        exponent,
        exponent_gap,
        word,
        trail,
        failed
    };
    void after_sign(char32_t cp);
    void in_word(char32_t cp);
    State state_ = State::lead;
    bool has_whole_ = false;
    bool is_word_ = false;
    Numeral numeral_;
    // "infinity" and one letter more, which already makes it no word.
    std::array<char, 9> word_{};
    std::size_t word_size_ = 0;
};

// A whole-valued double written out with all its digits, no exponent.
std::string format_whole(double value);
// The same into [first, last), which has room for whole_digits_max chars;
// returns the end of what it wrote.
inline constexpr std::size_t whole_digits_max = 400;
char* write_whole(char* first, char* last, double value);

}  // namespace text
