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
// format_value, grouped: what the reader sees.
std::string format_number(double value, int decimals = 0);
// Whole numbers read together (the ends of a range), grouped alike: all
// of them in threes where one has five digits or more.
std::vector<std::string> format_alike(std::span<const double> values);

}  // namespace page
