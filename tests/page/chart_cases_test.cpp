// The program's side of the rules it shares with the page's script:
// tests/page/chart_cases.json, also read by tests/page/.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "mini_json.h"
#include "page/chart_cases_json.h"
#include "page/format.h"
#include "page/page_data.h"
#include "stats/rolling_mean.h"
#include "stats/stability.h"
#include "text/number_reading.h"

namespace {

// Parsed once, on first use, and kept until the program ends, so the references the loops take
// into it stay valid.
const mini_json::Value& cases() {
    static const mini_json::Value parsed = mini_json::parse(chart_cases_json());
    return parsed;
}

// Each figure goes into the data object as the shortest text that reads
// back as the same double, a score's whole digits as the listing has them.
TEST(SharedCases, NumbersInTheDataObject) {
    for (const auto& c : cases()["numbers"].array()) {
        SCOPED_TRACE(c["what"].string());
        const double value = c["value"].number();
        std::string text;
        page::append_json_number(text, value);
        EXPECT_EQ(text, c["text"].string());
        // from_chars leaves its target alone when it fails, so starting from 1 keeps a failed
        // reading of "0" from passing as equal.
        double back = 1;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        // The end must be reached as well, since from_chars stops without an error at the first
        // character that doesn't belong to the number.
        EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size());
        EXPECT_EQ(back, value);
        if (c.has("listed")) {
            EXPECT_EQ(text::format_whole(value), c["listed"].string());
        }
    }
}

TEST(SharedCases, DigitGroups) {
    for (const auto& c : cases()["groupDigits"].array()) {
        // A case that names no "from" is run with 5.
        const auto from = c.has("from") ? static_cast<std::size_t>(c["from"].number()) : 5;
        EXPECT_EQ(page::group_digits(c["text"].string(), from), c["grouped"].string());
    }
    for (const auto& c : cases()["formatAlike"].array()) {
        std::vector<std::string> texts;
        for (const auto& t : c["texts"].array()) texts.push_back(t.string());
        // The values go in as one list and not one by one, so a case can pin how the spelling of
        // one depends on its neighbours.
        EXPECT_EQ(page::format_alike(c["values"].numbers()), texts) << c["what"].string();
    }
}

TEST(SharedCases, NumbersAsShown) {
    for (const auto& c : cases()["formatNumber"].array()) {
        // JSON has no NaN, so the shared file writes null for it. The kind is checked first, and
        // number() is called only on a value that isn't null.
        const bool nan = std::holds_alternative<std::nullptr_t>(c["value"].v);
        const double value = nan ? std::nan("") : c["value"].number();
        EXPECT_EQ(page::format_number(value, static_cast<int>(c["digits"].number())), c["text"].string()) << value;
    }
    for (const auto& c : cases()["formatFixed"].array()) {
        const bool nan = std::holds_alternative<std::nullptr_t>(c["value"].v);
        const double value = nan ? std::nan("") : c["value"].number();
        EXPECT_EQ(page::format_fixed(value, static_cast<int>(c["digits"].number())), c["text"].string())
            << c["what"].string();
    }
    // The numbers of decimals are shared constants: changing one in the program alone, or in the
    // shared file alone, fails here.
    const auto& d = cases()["decimals"];
    EXPECT_EQ(d["level"].number(), page::level_decimals);
    EXPECT_EQ(d["stability"].number(), page::stability_decimals);
    EXPECT_EQ(d["change"].number(), page::change_decimals);
    EXPECT_EQ(d["ghz"].number(), page::ghz_decimals);
}

}  // namespace

namespace {

// The fences the script fits its second view within are the program's.
TEST(SharedCases, FittedAxisFences) {
    for (const auto& c : cases()["fittedAxis"].array()) {
        SCOPED_TRACE(c["what"].string());
        const stats::Stability s = stats::assess(c["data"].numbers());
        // Stops the test when a fence is absent, because the next lines dereference both.
        ASSERT_TRUE(s.low && s.high);
        // The fences need to agree only to a hundredth, so the shared file can give them rounded.
        EXPECT_NEAR(*s.low, c["low"].number(), 0.01);
        EXPECT_NEAR(*s.high, c["high"].number(), 0.01);
        EXPECT_EQ(s.outlier_count, 1U);
    }
}

// Rolling means agree to rounding: both sides sum scores divided by the
// window, in the same order.
TEST(SharedCases, RollingMean) {
    for (const auto& c : cases()["rollingMean"].array()) {
        SCOPED_TRACE(c["what"].string());
        const auto got = stats::rolling_mean(c["data"].numbers(), static_cast<std::size_t>(c["window"].number()),
                                             c["low"].number(), c["high"].number());
        const auto& want = c["mean"].array();
        // The sizes have to match before the loop, which indexes both lists with the same i.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // A null marks a run that has no rolling mean, for which the program returns NaN. It
            // needs a branch of its own because NaN is near nothing, not even itself.
            if (std::holds_alternative<std::nullptr_t>(want[i].v)) {
                EXPECT_TRUE(std::isnan(got[i])) << i;
            } else {
                // The tolerance is relative, about 1.5e-9 for a mean of 1500. For a wanted mean of
                // 0 it is 0, so the result must then be exact.
                EXPECT_NEAR(got[i], want[i].number(), std::fabs(want[i].number()) * 1e-12) << i;
            }
        }
    }
}

}  // namespace
