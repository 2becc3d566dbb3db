// The scores' text in the page against the cases its decoder is held to
// (tests/page/score_text_cases.json, also read by tests/page/), and
// round trips through a reader written from the format alone.
#include "page/score_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "mini_json.h"
#include "page/score_text_cases_json.h"

namespace {

std::string text_of(const std::vector<double>& scores) {
    std::string out;
    page::append_score_text(out, scores);
    return out;
}

// Text that is not a number gives 0, as the error code is not looked at.
double parse(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

TEST(ScoreText, SharedCases) {
    const mini_json::Value cases = mini_json::parse(score_text_cases_json());
    for (const auto& c : cases["cases"].array()) {
        std::vector<double> scores;
        // The table stores scores as JSON strings, so they become doubles here and not in the JSON
        // reader.
        for (const auto& s : c["scores"].array()) scores.push_back(parse(s.string()));
        EXPECT_EQ(text_of(scores), c["text"].string()) << c["what"].string();
        // Marks are optional in the table; rows that have them must also give the spacing in
        // "every".
        if (!c.has("marks")) continue;
        std::string text;
        std::string marks;
        page::append_score_text(text, marks, scores, static_cast<std::size_t>(c["every"].number()));
        EXPECT_EQ(text, c["text"].string()) << c["what"].string();
        EXPECT_EQ(marks, c["marks"].string()) << c["what"].string();
    }
}

// The marks of a long series against a reader that checks them: at each
// mark, the text read so far and the coder's state.
TEST(ScoreText, MarksSayWhereTheTextStandsAndWhatTheCoderHolds) {
    std::vector<double> scores;
    std::uint32_t seed = 11;
    // A fixed seed gives the same series on each run. The unsigned product wraps at 2^32 by rule,
    // and the shift drops the low bits, which repeat soonest in such a generator.
    const auto next = [&seed] { return (seed = seed * 1664525U + 1013904223U) >> 8; };
    for (int i = 0; i < 5000; ++i) {
        const std::uint32_t r = next() % 50;
        // Mostly near 1450, now and then far off, a fraction or huge.
        scores.push_back(r == 0 ? 1450.5 : r == 1 ? 1e20 : r == 2 ? 9000 : 1440 + static_cast<double>(next() % 21));
    }
    // Spacings of 7 and 8 fall beside and on the groups of eight scores, and 4999 to 5001 lie
    // around the series' length.
    for (const std::size_t every : {1U, 7U, 8U, 4096U, 4999U, 5000U, 5001U}) {
        std::string text = "before";  // offsets count from the text's own start
        std::string marks;
        page::append_score_text(text, marks, scores, every);
        text.erase(0, 6);
        const mini_json::Value m = mini_json::parse(marks);
        EXPECT_EQ(m["every"].number(), static_cast<double>(every));
        const std::vector<double> at = m["at"].numbers();
        // Four numbers a mark, and a last mark for an incomplete stretch: with every = 7, 5000
        // scores need 715 marks.
        ASSERT_EQ(at.size(), 4 * ((scores.size() + every - 1) / every)) << every;
        for (std::size_t k = 0; k < at.size() / 4; ++k) {
            const std::size_t upto = std::min(scores.size(), (k + 1) * every);
            const std::vector<double> head(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(upto));
            // Coding only the first scores must give the start of the full text, as the coder may
            // not look ahead. Its length is then the offset the mark should hold.
            const std::string part = text_of(head);
            ASSERT_EQ(text.compare(0, part.size(), part), 0) << every << " " << k;
            EXPECT_EQ(at[4 * k], static_cast<double>(part.size())) << every << " " << k;
            // The state: what the last whole eight gave, and the whole
            // scores since.
            std::vector<double> whole;
            for (const double v : head)
                if (std::trunc(v) == v && std::fabs(v) <= 0x1p40) whole.push_back(v);
            // With 20 whole scores, 16 are in full groups: scores 8 to 15 set the guess, and the
            // last four make up the pending sum and count.
            const std::size_t full = whole.size() / 8 * 8;
            double guess = 0;
            if (full > 0) {
                double eight = 0;
                for (std::size_t j = full - 8; j < full; ++j) eight += whole[j];
                guess = std::floor(eight / 8);
            }
            double sum = 0;
            for (std::size_t j = full; j < whole.size(); ++j) sum += whole[j];
            EXPECT_EQ(at[4 * k + 1], guess) << every << " " << k;
            EXPECT_EQ(at[4 * k + 2], sum) << every << " " << k;
            EXPECT_EQ(at[4 * k + 3], static_cast<double>(whole.size() - full)) << every << " " << k;
        }
    }
}

// A second reader, for the round trips: plain and slow.
std::optional<std::vector<double>> read_back(const std::string& text) {
    std::vector<double> out;
    std::int64_t guess = 0;
    std::int64_t sum = 0;
    int count = 0;
    // The alphabet runs from ! to ~ without <, which makes 93 digits: ; is 26, = is 27 and ~ is
    // 92.
    const auto value = [](char c) { return c > '<' ? c - '!' - 1 : c - '!'; };
    for (std::size_t p = 0; p < text.size();) {
        const int k = value(text[p++]);
        double v = 0;
        if (k < 90) {
            // One character covers guess - 45 to guess + 44; with a guess of 1450, the value 45
            // stands for 1450 itself.
            v = static_cast<double>(guess + k - 45);
        } else if (k < 92) {
            if (p == text.size()) return std::nullopt;
            // Two characters carry on outwards on both sides in turn: 0 means 45 above the guess,
            // 1 means 46 below, 2 means 46 above. The largest, 185, is 138 below.
            const int beyond = (k - 90) * 93 + value(text[p++]);
            v = static_cast<double>(guess + (beyond % 2 ? -46 - beyond / 2 : 45 + beyond / 2));
        } else {
            // The last digit, ~, announces a plain decimal number that ends at a comma. Text cut
            // off before the comma is refused.
            const std::size_t end = text.find(',', p);
            if (end == std::string::npos) return std::nullopt;
            v = parse(text.substr(p, end - p));
            p = end + 1;
        }
        out.push_back(v);
        // Fractions and scores beyond 2^40 are passed on but do not touch the guess. Writer and
        // reader must apply the same rule, or every later score shifts.
        if (std::fabs(v) > 0x1p40 || std::trunc(v) != v) continue;
        sum += static_cast<std::int64_t>(v);
        if (++count == 8) {
            // Rounds down and not toward zero: a sum of -12 over eight scores is -1.5 and gives
            // -2.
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
    const auto next = [&seed] { return (seed = seed * 1664525U + 1013904223U) >> 8; };
    std::vector<double> drift;
    std::vector<double> jumps;
    std::vector<double> wide;
    for (int i = 0; i < 20'000; ++i) {
        // Starts near 1510 and settles toward 1450, with scatter of 20 either way and a dip of 150
        // about once in a hundred runs.
        drift.push_back(std::round(1450 + 60.0 * std::exp(-i / 3000.0)) + static_cast<double>(next() % 41) - 20 -
                        (next() % 100 == 0 ? 150 : 0));
        // Each jump of about 4800 is far outside the two-character range, so scores are written in
        // full until eight of them have moved the guess.
        jumps.push_back((i / 500) % 2 ? 3300 + static_cast<double>(next() % 9) : -1500);
        wide.push_back(static_cast<double>(next() % 2'000'001) - 1'000'000);
    }
    cases.push_back(drift);
    cases.push_back(jumps);
    cases.push_back(wide);
    for (const auto& scores : cases) {
        const std::string text = text_of(scores);
        // No space, control character or < may occur, so the text can stand inside an HTML script
        // element without ending it.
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
