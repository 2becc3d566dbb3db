// The scores' text in the page against the cases its decoder is held to
// (tests/report/score_text_cases.json, also read by tests/page/), and
// round trips through a reader written from the format alone.
#include "report/score_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "mini_json.h"
#include "report/score_text_cases_json.h"

namespace {

std::string text_of(const std::vector<double>& scores) {
    std::string out;
    report::append_score_text(out, scores);
    return out;
}

// Reads the same in every locale; text that is no number leaves the 0.
double parse(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

TEST(ScoreText, SharedCases) {
    const mini_json::Value cases = mini_json::parse(score_text_cases_json());
    for (const auto& c : cases["cases"].array()) {
        std::vector<double> scores;
        for (const auto& s : c["scores"].array()) scores.push_back(parse(s.string()));
        EXPECT_EQ(text_of(scores), c["text"].string()) << c["what"].string();
    }
}

// A second reader, for the round trips: plain and slow.
std::optional<std::vector<double>> read_back(const std::string& text) {
    // The format codes each score as its distance from a guess, which starts at 0 and is renewed
    // from every eight whole scores. Returns nullopt if the text breaks off inside a score.
    std::vector<double> out;
    std::int64_t guess = 0;
    std::int64_t sum = 0;
    int count = 0;
    // Maps the printable characters from '!' to '~', without '<', to 0 to 92: ';' is 26 and '=',
    // next after the gap, is 27.
    const auto value = [](char c) { return c > '<' ? c - '!' - 1 : c - '!'; };
    for (std::size_t p = 0; p < text.size();) {
        const int k = value(text[p++]);
        double v = 0;
        // One character covers distances from -45 to 44: with a guess of 1500, a score of 1488 has
        // the value 33.
        if (k < 90) {
            v = static_cast<double>(guess + k - 45);
        } else if (k < 92) {
            if (p == text.size()) return std::nullopt;
            // Two characters reach on to -138 and 137, even numbers going up and odd ones down: a
            // distance of 50 is 10, and -46 is 1.
            const int beyond = (k - 90) * 93 + value(text[p++]);
            v = static_cast<double>(guess + (beyond % 2 ? -46 - beyond / 2 : 45 + beyond / 2));
        } else {
            // The value 92 announces a number written out in decimal and ended by a comma.
            const std::size_t end = text.find(',', p);
            if (end == std::string::npos) return std::nullopt;
            v = parse(text.substr(p, end - p));
            p = end + 1;
        }
        out.push_back(v);
        // Fractions and very large scores leave the guess alone. The limit also keeps the sum of
        // eight within 2^43, exact in both integer and double.
        if (std::fabs(v) > 0x1p40 || std::trunc(v) != v) continue;
        sum += static_cast<std::int64_t>(v);
        if (++count == 8) {
            // Rounds down for negative sums too: -12 gives -2, where integer division would give
            // -1. Writer and reader must agree here, or every later distance is off.
            guess = static_cast<std::int64_t>(std::floor(static_cast<double>(sum) / 8));
            sum = 0;
            count = 0;
        }
    }
    return out;
}

TEST(ScoreText, RoundTripsExactlyAndStaysInTheAlphabet) {
    constexpr double largest = std::numeric_limits<double>::max();
    std::vector<std::vector<double>> cases = {
        {1501, 1490, 1488},
        {-7, 3000, 1e308, -1e308, largest, -largest, 0x1p53 + 2, -0x1p53 - 2, 0x1p60, 0x1p40, 0x1p40 + 1},
        {-0.0, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9},
    };
    // A drift with scatter and dips, a level that jumps, and wide noise.
    std::uint32_t seed = 7;
    // The fixed seed makes the series repeatable, and the shift drops the low bits, which vary
    // least in a generator of this kind.
    const auto next = [&seed] { return (seed = seed * 1664525U + 1013904223U) >> 8; };
    std::vector<double> drift;
    std::vector<double> jumps;
    std::vector<double> wide;
    for (int i = 0; i < 20'000; ++i) {
        // The level falls from 1510 towards 1450, with a scatter of 20 either way and a dip of 150
        // about once in a hundred scores.
        drift.push_back(std::round(1450 + 60.0 * std::exp(-i / 3000.0)) + static_cast<double>(next() % 41) - 20 -
                        (next() % 100 == 0 ? 150 : 0));
        // Every 500 scores the level jumps by some 4800, far beyond two characters' reach, until
        // eight scores have renewed the guess.
        jumps.push_back((i / 500) % 2 ? 3300 + static_cast<double>(next() % 9) : -1500);
        wide.push_back(static_cast<double>(next() % 2'000'001) - 1'000'000);
    }
    cases.push_back(drift);
    cases.push_back(jumps);
    cases.push_back(wide);
    for (const auto& scores : cases) {
        const std::string text = text_of(scores);
        for (const char c : text) ASSERT_TRUE(c > ' ' && c <= '~' && c != '<') << static_cast<int>(c);
        const auto back = read_back(text);
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->size(), scores.size());
        for (std::size_t i = 0; i < scores.size(); ++i) ASSERT_EQ((*back)[i], scores[i] + 0.0) << i;
    }
    // A typical series costs little more than a byte a score.
    EXPECT_LT(text_of(drift).size(), drift.size() * 5 / 4);
}

}  // namespace
