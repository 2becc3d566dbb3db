/*
 * Holds append_pixel, which writes a drawing coordinate to one decimal, to the text that
 * std::to_chars gives for the same value. One test lists chosen values with their texts; the other
 * compares both writers over a large set and counts the differences.
 */
#include "page/pixel_text.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// What the page wrote before coordinates were formatted by hand.
std::string by_to_chars(double v) {
    if (!std::isfinite(v)) return "0";
    // Room for the largest double in fixed form: 309 digits, a sign, the point and one decimal.
    std::array<char, 400> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v + 0.0, std::chars_format::fixed, 1);
    std::string s(buffer.data(), end.ptr);
    if (s.ends_with(".0")) s.resize(s.size() - 2);
    // Small negative values round to "-0.0" and arrive here as "-0".
    return s == "-0" ? "0" : s;
}

std::string pixel(double v) {
    std::string s;
    page::append_pixel(s, v);
    return s;
}

TEST(PixelText, WritesTenthsWithoutTrailingZeroOrNegativeZero) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        const char* text;
    };
    // Rounding follows the exact binary value: 0.05 is stored slightly above its name and goes up
    // to 0.1, while 0.25 and 0.75 are true ties and go to the even digit, 0.2 and 0.8.
    const std::vector<Case> cases = {
        {0, "0"},
        {-0.0, "0"},
        {-0.04, "0"},
        {0.04, "0"},
        {12, "12"},
        {12.34, "12.3"},
        {-0.3, "-0.3"},
        {-12.05, "-12.1"},
        {0.05, "0.1"},
        {0.25, "0.2"},
        {0.75, "0.8"},
        {1199.96, "1200"},
        {1e15, "1000000000000000"},
        {-2.5e9, "-2500000000"},
        {std::nan(""), "0"},
        {inf, "0"},
        {-inf, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(pixel(c.v), c.text) << c.v;
}

// Every value halfway between two tenths in decimal, and its neighbours on
// either side in binary, where rounding v * 10 in binary goes astray; and
// random values over and beyond the drawing.
TEST(PixelText, RoundsAsToCharsDoes) {
    std::vector<double> values;
    for (int k = -4000; k <= 40000; ++k) {
        // Steps of 0.05 from -200 to 2000: odd k gives the halfway values, such as 0.05, and even
        // k the tenths themselves.
        const double half = k / 20.0;
        values.insert(values.end(), {half, std::nextafter(half, -1e300), std::nextafter(half, 1e300)});
    }
    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> drawing(-100, 1500);
    std::uniform_real_distribution<double> wide(-3e9, 3e9);
    for (int i = 0; i < 200000; ++i) values.insert(values.end(), {drawing(random), wide(random)});
    int wrong = 0;
    for (const double v : values) {
        if (pixel(v) == by_to_chars(v)) continue;
        // Reports the first ten differences in full and merely counts the rest, so a broad failure
        // stays readable.
        if (++wrong <= 10) ADD_FAILURE() << "v = " << v << ": " << pixel(v) << " against " << by_to_chars(v);
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
