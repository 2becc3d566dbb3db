/*
 * Writes series out with kept_csv, reads them back with parse_kept_csv and compares every field.
 * Further tests pin the exact text a spreadsheet sees and the reason given when a text is refused.
 * The refused texts are mostly cut from a good one, so each differs from it in one respect.
 */
#include "history/kept_series.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using history::KeptSeries;

// Holds the awkward values on purpose: a comma and quotes in the processor name, a run without a
// clock, a negative score and one too large for exact integer steps.
KeptSeries run_series() {
    KeptSeries s;
    s.made = "2027-01-05 04:10 UTC+08:00";
    s.cpu = R"(AMD Ryzen 7 5800X, 8-Core "Engineering")";
    s.processors = 16;
    s.os = "Windows 11 (10.0.22631)";
    s.seconds = 1234.5;
    s.data = {1500, 1490, 1e20, -3};  // a score past 2^53 keeps all its digits
    s.clocks_mhz = {4210, std::nullopt, 4190, 4100};
    return s;
}

KeptSeries log_series() {
    KeptSeries s;
    s.from_log = true;
    s.data = {1501, 1499};
    return s;
}

TEST(KeptSeries, RoundTrip) {
    // The default-made series adds the case of no scores and no details at all.
    for (const KeptSeries& s : {run_series(), log_series(), KeptSeries{}}) {
        const std::string text = history::kept_csv(s);
        const history::Parsed back = history::parse_kept_csv(text);
        // Has to be an ASSERT: the lines below dereference back.series, which is empty when
        // parsing fails.
        ASSERT_TRUE(back.series) << back.why << "\n" << text;
        EXPECT_EQ(back.series->made, s.made);
        EXPECT_EQ(back.series->cpu, s.cpu);
        EXPECT_EQ(back.series->processors, s.processors);
        EXPECT_EQ(back.series->os, s.os);
        EXPECT_EQ(back.series->from_log, s.from_log);
        EXPECT_EQ(back.series->seconds, s.seconds);
        EXPECT_EQ(back.series->data, s.data);
        EXPECT_EQ(back.series->clocks_mhz, s.clocks_mhz);
    }
}

TEST(KeptSeries, SpreadsheetColumns) {
    const std::string text = history::kept_csv(run_series());
    // The UTF-8 byte-order mark, by which spreadsheet programs such as Excel recognise the
    // encoding.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // Run 2 has no clock, yet its row keeps the comma before the empty cell, because a row of two
    // cells is refused.
    EXPECT_NE(text.find("\r\n次数,得分,平均频率(MHz)\r\n1,1500,4210\r\n2,1490,\r\n3,100000000000000000000,4190\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(,处理器,"AMD Ryzen 7 5800X, 8-Core ""Engineering""",)"), std::string::npos) << text;
}

TEST(KeptSeries, WhatIsNotAKeptSeries) {
    const std::string good = history::kept_csv(log_series());
    const std::string header = good.substr(0, good.find("1,1501"));
    struct Case {
        std::string what;
        std::string text;
        std::string why;  // the start of the reason
    };
    const std::vector<Case> cases = {
        {"empty", "", "第一行"},
        {"another CSV", "次数,得分\r\n1,1500\r\n", "第一行"},
        {"a quote left open", "r15loop 成绩记录,处理器,\"AMD\r\n", "第一行"},
        {"columns missing", good.substr(0, good.find("次数")), "第二行"},
        {"a score that is no number", header + "1,1500,\r\n2,abc,\r\n", "第 4 行"},
        {"a clock that is no number", header + "1,1500,fast\r\n", "第 3 行"},
        {"a row of two cells", header + "1,1500\r\n", "第 3 行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const history::Parsed p = history::parse_kept_csv(c.text);
        EXPECT_FALSE(p.series);
        EXPECT_EQ(p.why.substr(0, c.why.size()), c.why) << p.why;
    }
}

}  // namespace
