/*
 * Checks how a series is compared with earlier kept ones, in the three forms the page uses: JSON
 * data, an HTML section and a phrase for the headline. All three are built from one
 * page::Comparisons, so the tests parse the JSON and look for its words in the other two.
 */
#include "page/comparison_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mini_json.h"

namespace {

// The scores repeat centre + 0 to centre + 6, so two series of equal length differ just by their
// centres: 1530 against 1500 is 30 points at every run.
history::KeptSeries series(double centre, std::size_t n, std::string made = "2027-01-05 03:10") {
    history::KeptSeries s;
    s.made = std::move(made);
    s.cpu = "AMD EPYC";
    for (std::size_t i = 0; i < n; ++i) s.data.push_back(centre + static_cast<double>(i % 7));
    return s;
}

// The unread count is set apart from the list, as those series have no scores to compare.
history::History kept(std::size_t count, std::size_t unread) {
    history::History h;
    for (std::size_t i = 0; i < count; ++i) h.earlier.push_back({"f" + std::to_string(i), series(1500, 12)});
    h.unread = unread;
    return h;
}

// However many are kept, the page holds at most compared_shown of them and
// counts the rest; without one it holds none and says nothing.
TEST(ComparisonData, BoundedAndCounted) {
    struct Case {
        std::size_t kept, unread, shown, more;
    };
    // The last case keeps 25 and shows 20: the 5 left over and the 3 unread give more = 8.
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 0, 1, 0}, Case{20, 0, 20, 0}, Case{25, 3, 20, 8}}) {
        SCOPED_TRACE(c.kept);
        const page::Comparisons cs = page::comparisons_of(series(1530, 12), kept(c.kept, c.unread));
        EXPECT_EQ(cs.kept.size(), c.shown);
        EXPECT_EQ(cs.more, c.more);
        std::string data;
        page::append_comparison_data(data, cs);
        std::string section;
        page::append_comparison_section(section, cs);
        if (c.shown == 0) {
            EXPECT_EQ(data, "null");
            EXPECT_EQ(section, "");
            EXPECT_EQ(page::headline_comparison(cs), "");
            continue;
        }
        const mini_json::Value v = mini_json::parse(data);
        ASSERT_EQ(v["kept"].array().size(), c.shown);
        // The first entry is the one worded as the last time; the second, checked below, is worded
        // as the chosen one.
        const mini_json::Value& last = v["kept"].array().front();
        EXPECT_EQ(last["than"].string(), "上次");
        EXPECT_EQ(last["scores"].numbers().size(), 12U);
        EXPECT_EQ(page::headline_comparison(cs), "，" + last["word"].string());
        EXPECT_NE(section.find(last["readings"].array().front().array()[1].string()), std::string::npos);
        EXPECT_EQ(section.find("另有") != std::string::npos, c.more > 0);
        if (c.shown > 1) {
            EXPECT_EQ(v["kept"].array()[1]["than"].string(), "所选的那组");
        }
    }
}

// The markup goes in through the made text, which the section prints before the run count.
TEST(ComparisonData, TheSectionEscapesWhatItQuotes) {
    history::History h;
    h.earlier.push_back({"f", series(1500, 12, "<b>&")});
    std::string section;
    page::append_comparison_section(section, page::comparisons_of(series(1530, 12), h));
    EXPECT_NE(section.find("上次：&lt;b&gt;&amp; · 12 次"), std::string::npos) << section;
}

}  // namespace
