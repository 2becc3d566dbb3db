/*
 * Checks the Unicode lookups against lists written out by hand, so a wrong table entry shows up as
 * the code point or script that failed. White space is compared in both directions over a whole
 * range, while digits are sampled by script and at their edges.
 */
#include "text/unicode_tables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ios>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(UnicodeTables, WhiteSpaceIsExactlyTheWhiteSpaceProperty) {
    const std::set<char32_t> expected = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                         0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                         0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // The range runs past U+FFFF into the first supplementary block, so a lookup that cut code
    // points to 16 bits would report U+10020 as a space.
    for (char32_t cp = 0; cp < 0x11000; ++cp)
        EXPECT_EQ(text::is_white_space(cp), expected.count(cp) == 1) << std::hex << static_cast<unsigned>(cp);
}

struct DigitCase {
    const char* script;
    char32_t zero;
};

TEST(UnicodeTables, DecimalDigitsOfSeveralScripts) {
    const std::vector<DigitCase> cases = {
        {"ASCII", 0x30},          {"Arabic-Indic", 0x660}, {"Devanagari", 0x966},       {"Thai", 0xE50},
        {"Full-width", 0xFF10},   {"Mongolian", 0x1810},   {"Math monospace", 0x1D7F6}, {"Adlam", 0x1E950},
        {"Kawi (15.0)", 0x11F50},
    };
    for (const auto& c : cases) {
        for (int d = 0; d < 10; ++d)
            EXPECT_EQ(text::decimal_digit_value(c.zero + static_cast<char32_t>(d)), d) << c.script;
        // Zero plus ten must fail, which catches a digit range that is one too long.
        EXPECT_EQ(text::decimal_digit_value(c.zero + 10), -1) << c.script << " has only ten digits";
    }
}

TEST(UnicodeTables, NonDecimalNumbersAreNoDigits) {
    // Superscripts, circled digits, Roman numerals, CJK numerals: not category Nd.
    for (char32_t cp : {0x00B2u, 0x2460u, 0x2160u, 0x4E00u, 0x3007u, 0x2Fu, 0x3Au, 0x110000u})
        EXPECT_EQ(text::decimal_digit_value(cp), -1) << std::hex << static_cast<unsigned>(cp);
}

TEST(UnicodeTables, NamesItsVersion) { EXPECT_STREQ(text::unicode_version(), "15.0.0"); }

}  // namespace
