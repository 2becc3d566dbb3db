/*
 * Feeds logs to report::LogScanner and checks which lines count as report lines and what score
 * text is cut from them. The scanner gets a decoding function, takes the log in blocks of any
 * size, and is asked for its lines after finish. The tests hold the cut to fixed character
 * positions, make line ends and block boundaries irrelevant to it, and require a log with
 * undecodable bytes to give no lines.
 */
#include "report/log_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8.h"

namespace {

// The decoder handed to the scanner: false means the bytes cannot be decoded, and the output is
// then left untouched. Valid input is already UTF-8, so decoding is a plain copy.
bool strict_utf8(std::string_view bytes, std::string& utf8) {
    if (!text::is_valid_utf8(bytes)) return false;
    utf8.assign(bytes);
    return true;
}

// Feeds `log` in blocks of `block` bytes and returns the score texts.
std::vector<std::string> score_texts(const std::string& log, std::size_t block = 1 << 20, bool* ok = nullptr) {
    report::LogScanner scanner(strict_utf8);
    for (std::size_t i = 0; i < log.size(); i += block) scanner.feed(std::string_view(log).substr(i, block));
    // Needed before the results are read: a last line without a line end is complete only once the
    // scanner knows that nothing follows.
    scanner.finish();
    if (ok) *ok = scanner.ok();
    std::vector<std::string> out;
    // Copied into strings, because the scanner is gone when this function returns.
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
    // The score text runs from character 27 up to five before the end, the line end counted as one
    // character. The marker has 24 characters, so a line of 32 leaves nothing and one of 33 leaves
    // a single character. Without a line end the same cut takes a digit: 38 characters leave 27 to
    // 32, which is 1234.5.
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

TEST(LogScanner, LineEndsOfEveryKindGiveTheSameScores) {
    const Texts expected = {"1234.56", "1300"};
    // The pair \r\n must count as one character in the cut; counted as two, it would leave one
    // more character after the score.
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        std::string log;
        for (const char* line :
             {"head", "Rendering (Multiple CPU):  1234.56 pts", "", "Rendering (Multiple CPU):  1300 pts", "tail"})
            log.append(line).append(eol);
        EXPECT_EQ(score_texts(log), expected) << "line end of " << eol.size() << " bytes";
    }
}

TEST(LogScanner, BlockBoundariesChangeNothing) {
    const std::string log =
        "a\r\nRendering (Multiple CPU):  1234.56 pts\r\n\r\rRendering (Multiple CPU):  "
        "\xEF\xBC\x91\xEF\xBC\x92 pts\rRendering (Multiple CPU):  7 pts";
    const Texts whole = score_texts(log);
    // Guards the loop below, which would also pass if every block size gave the same empty result.
    ASSERT_EQ(whole.size(), 3u);
    // Small blocks split the \r\n pairs, the marker and the three-byte digits at every possible
    // point.
    for (std::size_t block = 1; block <= log.size(); ++block) EXPECT_EQ(score_texts(log, block), whole) << block;
}

TEST(LogScanner, CrLfSplitAcrossBlocksIsOneLineEnd) {
    report::LogScanner scanner(strict_utf8);
    scanner.feed("Rendering (Multiple CPU):  11 pts\r");
    scanner.feed("\nRendering (Multiple CPU):  22 pts\n");
    scanner.finish();
    ASSERT_EQ(scanner.report_lines().size(), 2u);
    // Were \r and \n taken as two line ends, an empty line would lie between the reports and this
    // one would be number 3.
    EXPECT_EQ(scanner.report_lines()[1].number, 2u);
}

TEST(LogScanner, UndecodableBytesAnywhereMeanNoReportLines) {
    // In turn: a byte that UTF-8 never uses, an overlong form, a surrogate, a value above
    // U+10FFFF, and a sequence broken off by the space after it.
    for (const std::string bad : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE5\xBE"}) {
        bool ok = true;
        // The report line before the bad bytes is sound by itself, yet it has to be dropped with
        // the rest.
        const std::string log = "Rendering (Multiple CPU):  1 pts\nbad " + bad + " line\n";
        EXPECT_TRUE(score_texts(log, 1 << 20, &ok).empty());
        EXPECT_FALSE(ok);
    }
}

}  // namespace
