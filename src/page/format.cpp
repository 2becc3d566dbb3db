/*
 * Turns doubles into text in stages: plain digits from to_chars, then trimming, then commas, and
 * the reader's minus last. That order matters, because the digit counting and grouping recognise
 * only the ASCII hyphen as a sign.
 */
#include "page/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <utility>

namespace page {
namespace {

std::string chars(double value, std::chars_format format, int precision) {
    // Both callers ask for fixed notation only below 1e15, so 400 characters suffice unless
    // decimals is very large; to_chars then fails and the text is "0".
    std::array<char, 400> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return ec == std::errc() ? std::string(buffer.data(), ptr) : std::string("0");
}

}  // namespace

std::string format_value(double value, int decimals) {
    if (!std::isfinite(value)) return "—";
    const bool huge = std::fabs(value) >= 1e15;
    std::string s =
        huge ? chars(value, std::chars_format::scientific, 3) : chars(value + 0.0, std::chars_format::fixed, decimals);
    const std::size_t end = huge ? s.find('e') : s.size();
    // Zeros go only after a point and before any exponent: "1.500e+15" becomes "1.5e+15", while
    // "1500" stays whole.
    std::size_t cut = end;
    if (s.find('.') < end) {
        while (s[cut - 1] == '0') --cut;
        if (s[cut - 1] == '.') --cut;
    }
    s.erase(cut, end - cut);
    // -0.04 with one decimal prints as "-0.0" and is trimmed to "-0" above.
    if (s == "-0") s = "0";
    return s;
}

namespace {

std::size_t leading_digits(const std::string& s) {
    const std::size_t from = s.starts_with('-') ? 1 : 0;
    std::size_t end = from;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    return end - from;
}

}  // namespace

std::string group_digits(std::string s, std::size_t from_digits) {
    const std::size_t from = s.starts_with('-') ? 1 : 0;
    const std::size_t end = from + leading_digits(s);
    if (end - from < from_digits) return s;
    // Working from the right keeps the remaining positions valid: "1234567" becomes "1234,567",
    // then "1,234,567".
    for (std::size_t at = end; at > from + 3; at -= 3) s.insert(at - 3, 1, ',');
    return s;
}

namespace {

// The reader's minus sign, in place of the data's hyphen-minus.
std::string with_minus(std::string s) {
    if (s.starts_with('-')) s.replace(0, 1, minus);
    return s;
}

}  // namespace

std::string format_number(double value, int decimals) {
    return with_minus(group_digits(format_value(value, decimals)));
}

std::string format_fixed(double value, int decimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) return format_number(value);
    std::string s = chars(value + 0.0, std::chars_format::fixed, decimals);
    // What rounds to 0 has no sign.
    if (s.starts_with('-') && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return with_minus(group_digits(std::move(s)));
}

std::vector<std::string> format_alike(std::span<const double> values) {
    std::vector<std::string> texts;
    for (const double v : values) texts.push_back(format_value(v));
    const bool wide =
        std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return leading_digits(t) >= 5; });
    for (std::string& t : texts) t = with_minus(group_digits(std::move(t), wide ? 4 : 5));
    return texts;
}

}  // namespace page
