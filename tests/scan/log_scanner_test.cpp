/*
 * Feeds logs to scan::LogScanner in blocks of many sizes and checks the report lines, their
 * numbers and the scores read from them. The order is the same throughout: feed any number of
 * blocks, call finish, then ask for results, as the last line may have no end to close it. Most
 * tests compare a scan with texts written out by hand; others compare it with the same log fed in
 * one block, with a scanner that keeps more, or with a slow, plain reading of the same log. Lines
 * around and beyond 64 KiB get tests of their own, since those may be kept only in part.
 */
#include "scan/log_scanner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "text/excerpt.h"
#include "text/number_reading.h"
#include "text/utf8.h"

namespace {

// A scanner fed with `log` in blocks of `block` bytes.
scan::LogScanner scanned(const std::string& log, std::size_t block) {
    scan::LogScanner scanner(text::decode_strict_utf8);
    // The last substr is shortened to what is left, so the log's length need not be a multiple of
    // the block. An empty log is never fed at all and goes straight to finish.
    for (std::size_t i = 0; i < log.size(); i += block) scanner.feed(std::string_view(log).substr(i, block));
    scanner.finish();
    return scanner;
}

// The score texts of `log` fed in blocks of `block` bytes.
std::vector<std::string> score_texts(const std::string& log, std::size_t block = 1 << 20, bool* ok = nullptr) {
    const scan::LogScanner scanner = scanned(log, block);
    if (ok) *ok = scanner.ok();
    std::vector<std::string> out;
    // The texts are copied into strings because the scanner they come from is gone when this
    // returns.
    for (const auto& line : scanner.report_lines()) out.emplace_back(line.score);
    return out;
}

using Texts = std::vector<std::string>;

TEST(LogScanner, PicksReportLinesAndCutsTheirScoreText) {
    struct Case {
        const char* what;
        std::string log;
        Texts expected;
    };
    // The score text runs from the 28th character up to the last five, where a line end counts as
    // one character. "Rendering (Multiple CPU):  1234.56 pts" with its end has 39 characters, so
    // those at 27 to 33 remain: 1234.56. Without the end there are 38 and the 6 is lost too. The
    // marker is 24 characters long, so at most three may stand before it without its bracket
    // reaching into the score.
    const std::vector<Case> cases = {
        {"no report line", "CINEBENCH\nRendering (Single CPU): 100 pts\n", {}},
        {"typical", "x\nRendering (Multiple CPU):  1234.56 pts\ny\n", {"1234.56"}},
        {"marker at 0, three more characters, number at 27", "Rendering (Multiple CPU)abc987.65xxxx\n", {"987.65"}},
        {"marker at 3 still fits", "abcRendering (Multiple CPU)1500 pts\n", {"1500"}},
        {"marker further right reaches into the score text", "abcdRendering (Multiple CPU)1500 pts\n", {")1500"}},
        {"other letter case is no report line", "RENDERING (MULTIPLE CPU):  1234 pts\n", {}},
        {"marker twice counts once",
         "Rendering (Multiple CPU)Rendering (Multiple CPU) pts\n",
         {"dering (Multiple CPU)"}},
        {"32 characters with the line end give nothing", "Rendering (Multiple CPU):  1234\n", {""}},
        {"33 characters give one", "Rendering (Multiple CPU):  12345\n", {"1"}},
        {"last line without line end loses one more", "Rendering (Multiple CPU):  1234.56 pts", {"1234.5"}},
        {"several runs in order",
         "Rendering (Multiple CPU):  1 pts\nRendering (Multiple CPU):  2 pts\nRendering (Multiple CPU):  3 pts\n",
         {"1", "2", "3"}},
        {"code points, not bytes",
         "Rendering (Multiple CPU)\xE5\xBE\x97\xE5\x88\x86\xEF\xBC\x9A"
         "42 pts\n",
         {"42"}},
        {"empty log", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(score_texts(c.log), c.expected) << c.what;
}

// The scores are read as the lines come, up to the first that isn't one,
// whatever the blocks.
TEST(LogScanner, ReadsScoresUpToTheFirstThatIsNoNumber) {
    const std::string m = "Rendering (Multiple CPU):  ";
    // The text after the first marker starts with an x, so it is no number however much of this
    // long line is kept.
    const std::string cut = "Rendering (Multiple CPU)" + std::string(70000, 'x') + "Rendering (Multiple CPU):  7 pts\n";
    struct Case {
        const char* what;
        std::string log;
        std::vector<double> expected;
    };
    // In the first case the last line has no end, so the five characters dropped are "2 pts" and
    // the score is 1, not 12. A score that fails ends the list for good: the good 3 after it must
    // not appear.
    const std::vector<Case> cases = {
        {"all numbers, cut toward zero", m + "1450.99 pts\n" + m + "-3.5 pts\n" + m + "12 pts", {1450, -3, 1}},
        {"stops at text", m + "1 pts\n" + m + "abc pts\n" + m + "3 pts\n", {1}},
        {"stops at a number too big to be finite", m + "1 pts\n" + m + "1e999 pts\n" + m + "3 pts\n", {1}},
        {"stops at a line too short for a score", m + "1 pts\n" + m + "\n" + m + "3 pts\n", {1}},
        {"stops at a cut line", m + "1 pts\n" + cut + m + "3 pts\n", {1}},
        {"none when the first is no number", m + "nan pts\n" + m + "3 pts\n", {}},
    };
    for (const auto& c : cases)
        for (const std::size_t block : {std::size_t{1}, std::size_t{7}, c.log.size() + 1})
            EXPECT_EQ(scanned(c.log, block).scores(), c.expected) << c.what << ", blocks of " << block;
}

TEST(LogScanner, LineEndsOfEveryKindGiveTheSameScores) {
    const Texts expected = {"1234.56", "1300"};
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        std::string log;
        // The empty line puts two line ends next to each other, so the pairs CR LF CR LF, LF LF
        // and CR CR are all covered. The scores agree because a CR LF takes one place among the
        // five dropped characters, just as a single byte does.
        for (const char* line :
             {"head", "Rendering (Multiple CPU):  1234.56 pts", "", "Rendering (Multiple CPU):  1300 pts", "tail"})
            log.append(line).append(eol);
        EXPECT_EQ(score_texts(log), expected) << "line end of " << eol.size() << " bytes";
    }
}

TEST(LogScanner, BlockBoundariesChangeNothing) {
    // Holds what a block boundary can split: a CR LF, lone CRs in a row, three-byte digits and the
    // marker. Blocks of one byte split them all.
    const std::string log =
        "a\r\nRendering (Multiple CPU):  1234.56 pts\r\n\r\rRendering (Multiple CPU):  "
        "\xEF\xBC\x91\xEF\xBC\x92 pts\rRendering (Multiple CPU):  7 pts";
    const Texts whole = score_texts(log);
    // The third text is empty: "7 pts" without a line end is just the five characters that are
    // dropped. The line still counts as a report line.
    ASSERT_EQ(whole.size(), 3u);
    for (std::size_t block = 1; block <= log.size(); ++block) EXPECT_EQ(score_texts(log, block), whole) << block;
}

TEST(LogScanner, CrLfSplitAcrossBlocksIsOneLineEnd) {
    scan::LogScanner scanner(text::decode_strict_utf8);
    scanner.feed("Rendering (Multiple CPU):  11 pts\r");
    scanner.feed("\nRendering (Multiple CPU):  22 pts\n");
    scanner.finish();
    ASSERT_EQ(scanner.report_lines().size(), 2u);
    EXPECT_EQ(scanner.report_lines()[1].number, 2u);
}

TEST(LogScanner, UndecodableBytesAnywhereMeanNoReportLines) {
    // In turn: a byte UTF-8 never uses, an overlong form, a surrogate, a code point above
    // U+10FFFF, and a three-byte character that stops after two. The good report line before them
    // must be withheld as well.
    for (const std::string bad : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE5\xBE"}) {
        bool ok = true;
        const std::string log = "Rendering (Multiple CPU):  1 pts\nbad " + bad + " line\n";
        EXPECT_TRUE(score_texts(log, 1 << 20, &ok).empty());
        EXPECT_FALSE(ok);
    }
}

// Lines much longer than a block, and longer than what the scanner keeps
// of a line that shows no marker.
std::string han_text(std::size_t n) {
    // Each round adds one code point but three bytes, so 40,000 of them make 120,000 bytes. Limits
    // in bytes and cuts in characters therefore fall in different places.
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "\xE5\xBE\x97";  // 得, no byte below 0x40
    return s;
}

std::string ideographic_spaces(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "\xE3\x80\x80";
    return s;
}

TEST(LogScanner, LongLines) {
    const std::string dots(200'000, '.');
    const std::string report = "Rendering (Multiple CPU):  1234.56 pts\n";
    struct Case {
        const char* what;
        std::string log;
        Texts expected;
    };
    // In the third case "pts" and the line end make only four of the five dropped characters, so
    // one dot goes with them. In the fourth the marker starts at 65,000, below 65,536, so nothing
    // may be missing: the score is all the dots but the first 27, then the report line up to its
    // last five characters.
    const std::array<Case, 4> cases{{
        {"long line without marker, then a report line", dots + "\r\n" + report, {"1234.56"}},
        {"long non-ASCII line without marker", han_text(70'000) + "\n" + report, {"1234.56"}},
        {"marker first, then a long score text of blanks",
         "Rendering (Multiple CPU):  1500" + dots + "pts\n",
         {"1500" + dots.substr(0, dots.size() - 1)}},
        {"marker just short of 64 KiB in: the line is kept whole",
         dots.substr(0, 65'000) + report,
         {dots.substr(0, 65'000 - 27) + report.substr(0, report.size() - 5)}},
    }};
    for (const auto& c : cases) {
        for (const std::size_t block : {std::size_t{4096}, std::size_t{1} << 20}) {
            EXPECT_EQ(score_texts(c.log, block), c.expected) << c.what << ", blocks of " << block;
        }
    }
}

// A line whose marker first stands 64 KiB or more to the right is kept
// only in part, however the blocks fall, with the beginning of its score
// text for the report.
TEST(LogScanner, LongLineWithMarkerFarRight) {
    const std::string tail = "Rendering (Multiple CPU)  1 pts\n";
    for (const std::string& body : {std::string(100'000, '7'), han_text(40'000) + " "}) {
        std::string log = "head\n";
        log.append(body).append(tail).append("tail\n");
        std::string whole_score = body;
        // The tail is plain ASCII, so dropping five bytes drops five characters. With the body
        // before it this is the line without its end part; the first 27 characters come off below.
        whole_score.append(tail, 0, tail.size() - 5);
        for (const std::size_t block : {std::size_t{1000}, std::size_t{1} << 20}) {
            const scan::LogScanner scanner = scanned(log, block);
            ASSERT_EQ(scanner.report_lines().size(), 1u) << block;
            const auto& line = scanner.report_lines()[0];
            EXPECT_EQ(line.number, 2u) << block;
            EXPECT_TRUE(line.cut) << block;
            // The start is found by code point, as 27 characters are 27 bytes in the line of
            // sevens but 81 in the Chinese one.
            const std::string_view full =
                std::string_view(whole_score).substr(text::offset_of_code_point(whole_score, 27));
            // Only the excerpts can be compared, since the scanner holds just the beginning of
            // this score text.
            EXPECT_EQ(text::excerpt(line.score), text::excerpt(full)) << block;
        }
    }
}

TEST(LogScanner, MarkerStraddlingBlocksOfALongLine) {
    // The marker stands across the boundary of two blocks, at every split.
    const std::string before(70'000, 'x');
    const std::string log = before + "Rendering (Multiple CPU)  1 pts\n";
    // From 1 to 23 of the marker's 24 bytes end the first block, so neither block holds the marker
    // whole. With 70,000 bytes before it, the scanner has to remember a started marker even where
    // it no longer keeps the line.
    for (std::size_t split = 1; split < scan::marker.size(); ++split) {
        scan::LogScanner scanner(text::decode_strict_utf8);
        scanner.feed(std::string_view(log).substr(0, before.size() + split));
        scanner.feed(std::string_view(log).substr(before.size() + split));
        scanner.finish();
        EXPECT_EQ(scanner.report_lines().size(), 1u) << split;
    }
}

TEST(LogScanner, UndecodableByteDeepInALongLine) {
    const std::string log = "Rendering (Multiple CPU):  1 pts\n" + std::string(150'000, 'a') + "\xE5\xBE" +
                            std::string(150'000, 'b') + "\nRendering (Multiple CPU):  2 pts\n";
    for (const std::size_t block : {std::size_t{4096}, std::size_t{1} << 20}) {
        const scan::LogScanner scanner = scanned(log, block);
        EXPECT_FALSE(scanner.ok()) << block;
        EXPECT_EQ(scanner.bad_line(), 2u) << block;
        EXPECT_TRUE(scanner.report_lines().empty()) << block;
    }
}

// Keeping scores only, a scan gives the scores up to the first report line
// whose score isn't a number, and that line, as a scanner that keeps every
// report line does, whatever the blocks.
TEST(LogScanner, KeepingScoresOnlyGivesTheScoresAndTheFirstBadLine) {
    struct Case {
        const char* what;
        std::string log;
    };
    const std::string m = "Rendering (Multiple CPU):  ";
    const std::string far_right = std::string(70'000, 'x') + std::string(scan::marker) + "\r\n";
    // The padded scores are far too long to hold, yet must read as their full text does. The
    // 200,000 nines lose their last five and still leave 199,995 digits, beyond what a double can
    // hold, while 200,000 zeros followed by 15 are simply 15.
    const std::vector<Case> cases = {
        {"scores only", m + "1 pts\n" + m + "2 pts\r\n" + m + "3 pts"},
        {"a score that isn't a number, then more", "x\n" + m + "12x4 pts\n" + m + "7 pts\n" + m + "?\n"},
        {"a marker far right, cut", m + "3 pts\n" + far_right + m + "4 pts\n"},
        {"no report line", "nothing here\r\n"},
        {"undecodable byte", m + "5 pts\n\xFF\n" + m + "9 pts\n"},
        // Report lines too long to keep whole, whose scores are read as they come.
        {"long score padded with blanks", m + "1500" + std::string(200'000, ' ') + " pts\n" + m + "7 pts\n"},
        {"long score of leading zeros after wide blanks",
         m + ideographic_spaces(50'000) + std::string(100'000, '0') + "1_5 pts\r\n" + m + "7 pts"},
        {"long score that is infinite", m + "-INF" + std::string(200'000, '\t') + " pts\n" + m + "7 pts\n"},
        {"long score that is no number",
         m + "1" + han_text(60'000) + " 2" + han_text(60'000) + " pts\n" + m + "7 pts\n"},
        {"long score of nines without a line end", m + std::string(200'000, '9')},
        {"long score whose last digit stands just before the five", m + std::string(200'000, '0') + "15 pts\n"},
        {"long score with a bad byte after it", m + std::string(200'000, '1') + "\n\xFF\n"},
    };
    for (const Case& c : cases) {
        const scan::LogScanner whole = scanned(c.log, 1 << 20);
        for (const std::size_t block : {std::size_t{7}, std::size_t{4096}, c.log.size() + 1}) {
            scan::LogScanner scanner(text::decode_strict_utf8, scan::kernels::fastest_kernel(), scan::Keeps::scores);
            for (std::size_t i = 0; i < c.log.size(); i += block)
                scanner.feed(std::string_view(c.log).substr(i, block));
            scanner.finish();
            ASSERT_EQ(scanner.bad_line(), whole.bad_line()) << c.what << ", blocks of " << block;
            // With an undecodable log the matching bad line is all there is to compare.
            if (!whole.ok()) continue;
            EXPECT_EQ(scanner.scores(), whole.scores()) << c.what << ", " << block;
            const scan::ReportLine* const got = scanner.first_bad_score();
            const scan::ReportLine* const bad = whole.first_bad_score();
            // Both must find a bad score or neither: a null pointer means that every score was a
            // number.
            ASSERT_EQ(got != nullptr, bad != nullptr) << c.what << ", " << block;
            if (bad == nullptr) continue;
            // A streamed line keeps only what its report shows.
            EXPECT_EQ(text::excerpt(got->score), text::excerpt(bad->score)) << c.what << ", " << block;
            EXPECT_EQ(got->score.empty(), bad->score.empty()) << c.what << ", " << block;
            EXPECT_EQ(got->number, bad->number) << c.what << ", " << block;
            // If the scores-only scanner kept the line whole, or both cut it, text and flag must
            // match exactly. What remains is a line that only the scores-only scanner cut.
            if (!got->cut || bad->cut) {
                EXPECT_EQ(got->score, bad->score) << c.what << ", " << block;
                EXPECT_EQ(got->cut, bad->cut) << c.what << ", " << block;
            } else {
                // The full text is no longer there in the cut line, so its not_finite flag has to
                // carry the verdict that reading the full text gives.
                const bool not_finite = text::read_score(bad->score).status == text::ScoreStatus::not_finite;
                EXPECT_EQ(got->not_finite, not_finite) << c.what << ", " << block;
            }
        }
    }
}

// What a report line is, the plain way: split the decoded log at every line
// end, keep the lines with the marker, cut by code points.
std::vector<std::pair<std::size_t, std::string>> plain_reading(const std::string& log) {
    std::vector<std::pair<std::size_t, std::string>> out;
    std::size_t number = 0;
    // A line end that closes the log leaves no empty line behind it, as the loop stops once begin
    // reaches the size.
    for (std::size_t begin = 0; begin < log.size();) {
        std::size_t end = log.find_first_of("\r\n", begin);
        const bool has_end = end != std::string::npos;
        if (!has_end) end = log.size();
        const std::string line = log.substr(begin, end - begin);
        ++number;
        if (line.find(scan::marker) != std::string::npos) {
            std::vector<std::string> chars;
            for (std::size_t pos = 0; pos < line.size();) {
                const std::size_t from = pos;
                // decode_utf8 moves pos past one code point, so the bytes between from and pos are
                // one character.
                text::decode_utf8(line, pos);
                chars.push_back(line.substr(from, pos - from));
            }
            // Whatever its kind, a line end counts as one of the five characters dropped below; a
            // last line without one loses a character more of its text.
            if (has_end) chars.emplace_back("\n");
            std::string score;
            // Written as i + 5 < size, not i < size - 5, because the size is unsigned and a line
            // of fewer than five characters would wrap round to a huge limit.
            for (std::size_t i = 27; i + 5 < chars.size(); ++i) score += chars[i];
            out.emplace_back(number, score);
        }
        // A CR LF is stepped over as one end. Without any end, begin moves past the size and the
        // loop stops.
        begin = end + (has_end && log.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return out;
}

TEST(LogScanner, AgreesWithThePlainReadingOnMixedLogs) {
    // Lines of every length around the scanner's runs of bytes, mixed line
    // ends, some non-ASCII lines and report lines with the marker in
    // different places.
    std::uint32_t seed = 15;
    const auto next = [&seed](std::uint32_t n) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same log on every machine and a
        // failure can be repeated. The low eight bits are dropped because they repeat after few
        // steps in such a generator.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const std::array<const char*, 3> ends = {"\n", "\r\n", "\r"};
    std::string log;
    for (int i = 0; i < 3000; ++i) {
        std::string line(next(300), static_cast<char>('a' + i % 26));
        switch (next(8)) {
            case 0:
                // Up to three letters after "pts" push it out of the five dropped characters:
                // "12.5 ptsaaa" with its end gives "12.5 pt". Hence texts are compared here, not
                // numbers.
                line = "Rendering (Multiple CPU):  " + std::to_string(next(3000)) + ".5 pts" + line.substr(0, 3);
                break;
            case 1:
                // The marker lands in the middle, so a line of 200 letters has it at 100, where it
                // becomes part of the score text.
                line.insert(line.size() / 2, scan::marker);
                break;
            case 2:
                line += "\xE5\xBE\x97\xE5\x88\x86";
                break;
            default:
                break;
        }
        log += line + ends[next(3)];
    }
    // Read from the joined log, not noted while building it: a line ended by CR, followed by an
    // empty one ended by LF, becomes a single CR LF, which changes the numbering.
    const auto expected = plain_reading(log);
    // Two of the eight kinds carry the marker, about 750 lines in 3000. This keeps the comparison
    // from passing on a log with hardly any.
    ASSERT_GT(expected.size(), 500u);
    for (const std::size_t block : {std::size_t{61}, std::size_t{4096}, std::size_t{1} << 20}) {
        const scan::LogScanner scanner = scanned(log, block);
        ASSERT_TRUE(scanner.ok());
        std::vector<std::pair<std::size_t, std::string>> got;
        for (const auto& line : scanner.report_lines()) got.emplace_back(line.number, std::string(line.score));
        EXPECT_EQ(got, expected) << "blocks of " << block;
    }
}

}  // namespace
