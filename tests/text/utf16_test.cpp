/*
 * Feeds UTF-16 to the reader one byte at a time and compares the UTF-8 it appends. The cases are
 * written as code units and turned into bytes for either order, so one table covers both. Further
 * tests pin down when output appears, what an incomplete unit becomes, and which leading bytes
 * count as a byte order mark.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using text::Utf16Order;

// `units` as the bytes of the given order.
std::string bytes_of(const std::u16string& units, Utf16Order order) {
    std::string bytes;
    for (const char16_t unit : units) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes += order == Utf16Order::little_endian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// finish() has to follow the last byte: a high surrogate or half a unit still pending there only
// becomes U+FFFD at that point.
std::string read_all(const std::string& bytes, Utf16Order order) {
    text::Utf16Reader reader(order);
    std::string utf8;
    for (const char byte : bytes) reader.add(byte, utf8);
    reader.finish(utf8);
    return utf8;
}

struct ReadCase {
    const char* what;
    std::u16string units;
    std::string utf8;
};

TEST(Utf16Reader, ReadsEitherByteOrderIntoUtf8) {
    const std::vector<ReadCase> cases = {
        {"answers with CR LF", u"y\r\n3\r\n", "y\r\n3\r\n"},
        {"two and three UTF-8 bytes", u"\u00e9\uff13\u3000", "\u00e9\uff13\u3000"},
        {"a surrogate pair", u"2\U0001F600", "2\U0001F600"},
        {"a lone high surrogate before a letter", {0xD83D, u'a'}, "\uFFFDa"},
        {"a lone low surrogate", {u'a', 0xDE00, u'b'}, "a\uFFFDb"},
        {"two high surrogates, then their low one", {0xD83D, 0xD83D, 0xDE00}, "\uFFFD\U0001F600"},
        {"a high surrogate at the end", {u'a', 0xD83D}, "a\uFFFD"},
        {"a unit with a zero byte", {0x0100, 0x000A}, "\u0100\n"},
    };
    // Surrogates are given as raw numbers where they are unpaired. For D83D D83D DE00 the first
    // unit yields U+FFFD, and the second still pairs with DE00 to give U+1F600.
    for (const ReadCase& c : cases) {
        for (const Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
            EXPECT_EQ(read_all(bytes_of(c.units, order), order), c.utf8)
                << c.what << (order == Utf16Order::little_endian ? " (LE)" : " (BE)");
        }
    }
}

TEST(Utf16Reader, GivesEachCharacterWithTheByteThatCompletesIt) {
    // A line reader stops at the line feed's last byte: nothing may wait beyond it.
    text::Utf16Reader reader(Utf16Order::big_endian);
    std::string utf8;
    const std::string bytes = bytes_of(u"\U0001F600\n", Utf16Order::big_endian);
    std::vector<std::size_t> sizes;
    for (const char byte : bytes) {
        reader.add(byte, utf8);
        sizes.push_back(utf8.size());
    }
    // The bytes are D8 3D DE 00 00 0A. The pair is complete at the fourth byte, which adds four
    // UTF-8 bytes at once; the line feed adds its one byte at the sixth.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 0, 0, 4, 4, 5}));
}

TEST(Utf16Reader, AnOddByteAtTheEndIsNoCharacter) {
    // The length is explicit because the literal holds a zero byte. 'a' and 0 form one unit, and
    // 'b' is left as half of another.
    EXPECT_EQ(read_all(std::string("a\0b", 3), Utf16Order::little_endian), "a\uFFFD");
}

TEST(Utf16Mark, NamesTheByteOrderOfAMarkAtTheStartOnly) {
    const std::vector<std::pair<std::string, std::optional<Utf16Order>>> cases = {
        {"\xFF\xFEy", Utf16Order::little_endian},
        {"\xFE\xFF", Utf16Order::big_endian},
        {"\xEF\xBB\xBF", std::nullopt},  // UTF-8's mark
        {"\xFF", std::nullopt},
        {"y\xFF\xFE", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [head, order] : cases) EXPECT_EQ(text::utf16_mark(head), order) << testing::PrintToString(head);
}

}  // namespace
