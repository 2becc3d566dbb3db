// The number-reading rules shared by the run count and the scores: Unicode
// white space around the number, an ASCII sign, Unicode decimal digits with
// single underscores between digits. Independent of the C locale.
#pragma once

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

// A whole-valued double written out with all its digits, no exponent.
std::string format_whole(double value);
// The same into [first, last), which has room for whole_digits_max chars;
// returns the end of what it wrote.
inline constexpr std::size_t whole_digits_max = 400;
char* write_whole(char* first, char* last, double value);

}  // namespace text
