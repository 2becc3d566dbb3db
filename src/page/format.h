// Numbers and text as the page shows them, by the same rules as the page's
// script (browser/format.js; both are held to tests/page/chart_cases.json).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace page {

// Whole numbers in full up to 1e15, else four significant digits with an
// exponent; `decimals` at most after the point (ties to even), trailing
// zeros dropped. Plain digits, as the page's data may carry them.
std::string format_value(double value, int decimals = 0);
// Digits grouped in threes with commas from five digits up (a four-digit
// score reads best as it is, unless it stands beside wider numbers:
// format_alike asks for groups from 4 digits then); never for page data.
std::string group_digits(std::string s, std::size_t from_digits = 5);
// The minus sign the reader sees (U+2212); page data keeps "-".
inline constexpr std::string_view minus = "−";

// Decimals by kind of figure, the same wherever the figure shows: the
// summary, the headline, the PNG and the copies.
inline constexpr int level_decimals = 1;      // means, medians, spreads and changes of scores, in points
inline constexpr int stability_decimals = 2;  // the stability figure and the coefficient of variation, in percent
inline constexpr int change_decimals = 1;     // changes in percent: early/late, trend, clock, cold start
inline constexpr int ghz_decimals = 2;        // clocks

// format_value, grouped, with the reader's minus: what the reader sees.
std::string format_number(double value, int decimals = 0);
// The same with exactly `decimals` after the point, zeros kept.
std::string format_fixed(double value, int decimals);
// Whole numbers read together (the ends of a range), grouped alike: all
// of them in threes where one has five digits or more.
std::vector<std::string> format_alike(std::span<const double> values);

}  // namespace page
