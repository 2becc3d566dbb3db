/*
 * Checks how text becomes numbers and back: whole counts, scores cut toward zero, and whole
 * doubles written out in full. Most tests walk a table of inputs and print the failing one. One
 * table of scores serves two tests: the first reads each text whole, plainly and behind an
 * ideographic space, and the second feeds it to a ScoreReader in pieces and expects the result of
 * the whole reading. Very long numerals and negative zero have tests of their own, as a failure
 * there is easily missed or hard to print.
 */
#include "text/number_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace {

// `expected` is empty where the text must be refused, which keeps a refusal apart from a count of
// 0.
struct CountCase {
    std::string input;
    std::optional<std::int64_t> expected;
};

// White space is dropped at both ends only, a sign must touch the first digit, and an underscore
// must stand alone between two digits: "1_0_0" reads as 100, while "1__0", "_1" and "1_" are
// refused. Digits may come from other scripts, but the sign must be ASCII. Both ends of the 64-bit
// range are read, and the next number beyond either end is refused.
TEST(ReadCount, FollowsTheGrammar) {
    const std::vector<CountCase> cases = {
        {"3", 3},
        {"  7 \t", 7},
        {"+5", 5},
        {"-2", -2},
        {"0", 0},
        {"007", 7},
        {"1_000", 1000},
        {"1_0_0", 100},
        {"\xEF\xBC\x93", 3},               // full-width 3
        {"\xEF\xBC\x91\xEF\xBC\x90", 10},  // full-width 10
        {"\xD9\xA4\xD9\xA2", 42},          // Arabic-Indic 4 2
        {"\xE3\x80\x80"
         "5\xE3\x80\x80",
         5},  // ideographic spaces
        {"\xC2\xA0"
         "5\xC2\x85",
         5},  // NBSP, NEL
        {"\xE2\x80\xAF"
         "8\xE2\x81\x9F",
         8},  // U+202F, U+205F
        {"\x0B\x0C"
         "9\r",
         9},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},  // one past: never wraps
        {"99999999999999999999999", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"3.0", std::nullopt},
        {"1e3", std::nullopt},
        {"1__0", std::nullopt},
        {"_1", std::nullopt},
        {"1_", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"1 2", std::nullopt},
        {"\x1C"
         "5",
         std::nullopt},  // U+001C is not white space
        {"5\x1F", std::nullopt},
        {"\xE2\x80\x8B"
         "5",
         std::nullopt},  // zero-width space is not either
        {"\xEF\xBC\x8B"
         "5",
         std::nullopt},           // full-width plus is no sign
        {"5\xFF", std::nullopt},  // invalid UTF-8
        {std::string("5\0", 2), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(text::read_count(c.input), c.expected) << "input: " << c.input;
}

// The grammar is judged before the size: "99999999999999999999.0" is far too large but no whole
// number, so it is no_number and not above. Size goes by value and not by length, so leading zeros
// don't count.
TEST(CountRange, TellsATooLargeWholeNumberFromNoNumber) {
    using text::CountRange;
    const std::vector<std::pair<std::string, CountRange>> cases = {
        {"9223372036854775807", CountRange::fits},
        {"-9223372036854775808", CountRange::fits},
        {" +0\t", CountRange::fits},
        {"9223372036854775808", CountRange::above},
        {"99_999_999_999_999_999_999", CountRange::above},
        {"\xEF\xBC\x99"
         "99999999999999999999",
         CountRange::above},  // a full-width digit first
        {"000000000000000000000009223372036854775808", CountRange::above},
        {"-9223372036854775809", CountRange::below},
        {"abc", CountRange::no_number},
        {"", CountRange::no_number},
        {"99999999999999999999.0", CountRange::no_number},
        {"1e30", CountRange::no_number},
        {"99999999999999999999 9", CountRange::no_number},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(text::count_range(input), expected) << "input: " << input;
}

// `expected` counts only where `status` is ok; the 0 in the other rows just fills the field.
struct ScoreCase {
    std::string input;
    text::ScoreStatus status;
    double expected;
};

constexpr auto ok = text::ScoreStatus::ok;
// For text that breaks the grammar. The word "NaN" itself is well formed, so it belongs to
// not_finite, together with infinity and overflow.
constexpr auto nan_ = text::ScoreStatus::not_a_number;
constexpr auto inf_ = text::ScoreStatus::not_finite;

// The expected values come from two steps in this order: the text is rounded to the nearest
// double, then the fraction is cut off. So "25e-1" becomes 2.5 and then 2, but
// "99.999999999999999" is already 100 before the cut. Cutting the text's own digits instead would
// give 99 there.
std::vector<ScoreCase> score_cases() {
    return {
        {"987.65", ok, 987},
        {"-0.5", ok, 0},
        {"-987.65", ok, -987},
        {"  1234.56  ", ok, 1234},
        {"+12", ok, 12},
        {"12.", ok, 12},
        {".9", ok, 0},
        {"1e3", ok, 1000},
        {"1E+3", ok, 1000},
        {"25e-1", ok, 2},
        {"1_234.5_6", ok, 1234},
        {"1e1_0", ok, 1e10},
        {"\xEF\xBC\x91\xEF\xBC\x92.5", ok, 12},  // full-width digits
        {"99.999999999999999", ok, 100},         // fifteen nines round up to 100
        {"99.99999999999999", ok, 99},           // fourteen do not
        {"999999999.999999", ok, 999999999},     // nine digits and six decimals stay below the next whole
        {"-999999999.999999", ok, -999999999},
        {"999999999.99999995", ok, 1e9},  // but eight decimals can round up to it
        {"1e-400", ok, 0},                // underflow reads as zero
        {"-1e-400", ok, 0},
        {"0e999999999999999999999", ok, 0},
        {"1e308", ok, 1e308},
        {"179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000",
         ok, 1.7976931348623157e308},
        {"1e309", inf_, 0},  // overflow reads as infinity
        {"-1e99999999999999999999", inf_, 0},
        {"inf", inf_, 0},
        {"-Infinity", inf_, 0},
        {"NaN", inf_, 0},
        {" nan ", inf_, 0},
        {"", nan_, 0},
        {" ", nan_, 0},
        {".", nan_, 0},
        {"e5", nan_, 0},
        {"1e", nan_, 0},
        {"1e+", nan_, 0},
        {"0x1p3", nan_, 0},
        {"nan(1)", nan_, 0},
        {"infin", nan_, 0},
        {"1,5", nan_, 0},
        {"1._5", nan_, 0},
        {"1_.5", nan_, 0},
        {"1__2", nan_, 0},
        {"12 pts", nan_, 0},
        {"\x1C"
         "12",
         nan_, 0},
        {"1.2.3", nan_, 0},
        {"++1", nan_, 0},
        {"1e5\xEF\xBC\x8E", nan_, 0},  // full-width full stop
        {"\xE3\x80\x80-1_2.3_4e+0_1\xE3\x80\x80 ", ok, -123},
        {"1.e2", ok, 100},
        {"\xEF\xBC\x91_\xEF\xBC\x92", ok, 12},
        {" +INFINITY\xC2\xA0", inf_, 0},
        {"infinityx", nan_, 0},
        {"inf5", nan_, 0},
        {"- 5", nan_, 0},
        {"1e-_2", nan_, 0},
        {"1e2_", nan_, 0},
        {"1e2.5", nan_, 0},
    };
}

TEST(ReadScore, FollowsTheGrammarAndCutsTowardZero) {
    for (const auto& c : score_cases()) {
        const auto r = text::read_score(c.input);
        EXPECT_EQ(r.status, c.status) << "input: " << c.input;
        if (c.status == ok) {
            EXPECT_EQ(r.value, c.expected) << "input: " << c.input;
        }
        // An ideographic space in front leaves the ASCII fast path: the
        // general way must read the text alike.
        const auto general = text::read_score("\xE3\x80\x80" + std::string(c.input));
        EXPECT_EQ(general.status, c.status) << "input after U+3000: " << c.input;
        if (c.status == ok) {
            EXPECT_EQ(general.value, c.expected) << "input after U+3000: " << c.input;
        }
    }
}

// The reader fed a piece at a time reads a text as read_score reads it
// whole, wherever the pieces part a numeral, a word or white space.
TEST(ScoreReader, ReadsATextInPiecesAsWhole) {
    for (const auto& c : score_cases()) {
        const auto whole = text::read_score(c.input);
        // Byte offsets, so that a cut never falls inside a multi-byte character.
        std::vector<std::size_t> starts;  // of the code points
        for (std::size_t pos = 0; pos < c.input.size();) {
            starts.push_back(pos);
            std::size_t next = pos;
            // Steps over an undecodable byte by itself, so the loop moves on whatever decode_utf8
            // did to `next`.
            if (text::decode_utf8(c.input, next) == text::invalid_code_point) next = pos + 1;
            pos = next;
        }
        // The end of the text closes the last piece. For an empty text it is the only entry, so
        // nothing is fed and finish() must cope with that.
        starts.push_back(c.input.size());
        for (std::size_t size = 1; size <= 7; ++size) {
            // A new reader for each piece size, since feed() adds to what came before.
            text::ScoreReader reader;
            for (std::size_t i = 0; i + 1 < starts.size(); i += size) {
                // The last piece may be shorter: "987.65" has the offsets 0 to 6, so with size 4
                // the pieces are "987." and "65", the second ending at min(8, 6) = 6.
                const std::size_t end = starts[std::min(i + size, starts.size() - 1)];
                reader.feed(std::string_view(c.input).substr(starts[i], end - starts[i]));
            }
            const auto pieces = reader.finish();
            EXPECT_EQ(pieces.status, whole.status) << "input: " << c.input << " in pieces of " << size;
            // Compared for refused texts too, so both ways must leave the same value there, and
            // not a NaN, which never equals itself.
            EXPECT_EQ(pieces.value, whole.value) << "input: " << c.input << " in pieces of " << size;
        }
    }
}

// Only the digits that decide the nearest double are kept, whatever the
// length; the rest still counts, by its place and by whether it is zero.
TEST(ReadScore, LongNumeralsReadAsTheirNearestDouble) {
    const std::string zeros(5000, '0');
    // The length of a numeral and its exponent must cancel out: 1 with 5000 zeros and e-5000 is 1
    // again, though 10^5000 alone is far beyond a double. An exponent too large for 64 bits must
    // still outweigh the 5000 places and end in 0 or in infinity.
    const std::vector<ScoreCase> cases = {
        {"1" + zeros + "e-5000", ok, 1},
        {"0." + zeros + "1e5001", ok, 1},
        {zeros + "1500." + zeros, ok, 1500},
        // 2^53 + 1 lies halfway between two doubles: ties to even, unless
        // a digit far beyond says it lies above.
        {"9007199254740993." + zeros, ok, 9007199254740992.0},
        {"9007199254740993." + zeros + "1", ok, 9007199254740994.0},
        {"9007199254740993" + zeros + "1e-5001", ok, 9007199254740994.0},
        {std::string(1000, '9') + "e-1000", ok, 1},  // just below 1, nearest to it
        {std::string(400, '9'), inf_, 0},
        {"1" + zeros + "e-99999999999999999999", ok, 0},
        {"0." + zeros + "1e99999999999999999999", inf_, 0},
    };
    for (const auto& c : cases) {
        const auto r = text::read_score(c.input);
        // Prints the length, as the texts themselves can run to thousands of characters.
        EXPECT_EQ(r.status, c.status) << "input of " << c.input.size() << " chars";
        if (c.status == ok) {
            EXPECT_EQ(r.value, c.expected) << "input of " << c.input.size() << " chars";
        }
    }
}

TEST(ReadCount, ReadsAnyNumberOfLeadingZeros) {
    EXPECT_EQ(text::read_count(std::string(100000, '0') + "7"), 7);
    // A long run of nines must be reported as above the range, however many digits follow the
    // point where 64 bits are full.
    EXPECT_EQ(text::count_range(std::string(100000, '9')), text::CountRange::above);
}

// The tables can't show this, because -0.0 == 0.0 holds; only the sign bit tells them apart. The
// three inputs reach zero in different ways: as written, by cutting off the fraction, and by
// underflow.
TEST(ReadScore, NeverGivesNegativeZero) {
    for (const char* input : {"-0", "-0.9", "-1e-999"}) {
        const auto r = text::read_score(input);
        ASSERT_EQ(r.status, ok) << input;
        EXPECT_FALSE(std::signbit(r.value)) << input;
    }
}

TEST(FormatWhole, WritesEveryDigit) {
    EXPECT_EQ(text::format_whole(0), "0");
    EXPECT_EQ(text::format_whole(-0.0), "0");
    EXPECT_EQ(text::format_whole(-987), "-987");
    EXPECT_EQ(text::format_whole(1e21), "1000000000000000000000");
    const std::string big = text::format_whole(1e308);
    EXPECT_EQ(big.size(), 309u);
    // The double nearest to 1e308 is not exactly that power of ten, so only the leading digits are
    // compared, next to the full length of 309.
    EXPECT_EQ(big.substr(0, 17), "10000000000000000");
}

}  // namespace
