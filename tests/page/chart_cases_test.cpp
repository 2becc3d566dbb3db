// The program's SVG layout against the rules it shares with the page's
// script: tests/page/chart_cases.json, also read by tests/page/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "mini_json.h"
#include "page/chart_cases_json.h"
#include "page/chart_layout.h"
#include "page/format.h"
#include "stats/rolling_mean.h"
#include "stats/stability.h"

namespace {

// Parsed on the first call and kept until the program ends, so the references the tests take into
// it stay valid.
const mini_json::Value& cases() {
    static const mini_json::Value parsed = mini_json::parse(chart_cases_json());
    return parsed;
}

// Widens run indices to the doubles that the JSON numbers are read as, so that the two lists
// compare directly.
std::vector<double> doubles(const std::vector<std::size_t>& v) { return {v.begin(), v.end()}; }

// Takes the four numbers in the order of page::Box's members; at() throws on a shorter list
// instead of reading past its end.
page::Box box(const mini_json::Value& v) {
    const std::vector<double> n = v.numbers();
    return {n.at(0), n.at(1), n.at(2), n.at(3)};
}

TEST(SharedCases, NiceSteps) {
    // Compared exactly, without a tolerance: a step that differs in its last bit fails.
    for (const auto& c : cases()["niceStep"].array())
        EXPECT_EQ(page::nice_step(c["span"].number(), c["count"].number()), c["step"].number()) << c["span"].number();
}

TEST(SharedCases, RunAxis) {
    for (const auto& c : cases()["runAxis"].array()) {
        const auto nums = static_cast<std::size_t>(c["nums"].number());
        const page::Axis a = page::run_axis(nums);
        EXPECT_EQ(a.lower, c["lower"].number()) << nums;
        EXPECT_EQ(a.upper, c["upper"].number()) << nums;
        EXPECT_EQ(a.ticks, c["ticks"].numbers()) << nums;
    }
}

TEST(SharedCases, ScoreAxisOfTheFirstView) {
    for (const auto& c : cases()["boundAxis"].array()) {
        // Names the case in each failure message below, since the loop runs them all in one test.
        SCOPED_TRACE(c["what"].string());
        const page::Axis a = page::score_axis(c["data"].numbers());
        EXPECT_EQ(a.lower, c["lower"].number());
        // The upper end is the same for each case, so it stands here and is not read from the
        // case.
        EXPECT_EQ(a.upper, 2500);
        EXPECT_EQ(a.ticks, c["ticks"].numbers());
    }
}

TEST(SharedCases, Decimation) {
    for (const auto& c : cases()["decimate"].array()) {
        SCOPED_TRACE(c["what"].string());
        const auto kept = page::decimate(c["data"].numbers(), static_cast<std::size_t>(c["columns"].number()));
        // decimate() returns the indices of the runs it keeps, not their scores, so "kept" lists
        // indices too.
        EXPECT_EQ(doubles(kept), c["kept"].numbers());
    }
}

TEST(SharedCases, DigitGroups) {
    for (const auto& c : cases()["groupDigits"].array()) {
        // A case without "from" is run with 5.
        const auto from = c.has("from") ? static_cast<std::size_t>(c["from"].number()) : 5;
        EXPECT_EQ(page::group_digits(c["text"].string(), from), c["grouped"].string());
    }
    for (const auto& c : cases()["formatAlike"].array()) {
        // The values of a case are formatted together in one call, so the whole list of texts is
        // compared at once.
        std::vector<std::string> texts;
        for (const auto& t : c["texts"].array()) texts.push_back(t.string());
        EXPECT_EQ(page::format_alike(c["values"].numbers()), texts) << c["what"].string();
    }
}

TEST(SharedCases, NumbersAsShown) {
    for (const auto& c : cases()["formatNumber"].array()) {
        // JSON can't write NaN, so null stands for it; this is tested before number() is asked for
        // a value.
        const bool nan = std::holds_alternative<std::nullptr_t>(c["value"].v);
        const double value = nan ? std::nan("") : c["value"].number();
        EXPECT_EQ(page::format_number(value, static_cast<int>(c["digits"].number())), c["text"].string()) << value;
    }
}

TEST(SharedCases, TextWidths) {
    for (const auto& c : cases()["textWidth"].array())
        EXPECT_NEAR(page::text_width(c["text"].string(), c["size"].number()), c["width"].number(), 1e-9)
            << c["text"].string();
}

TEST(SharedCases, LabelPlacement) {
    // Each case lists the plotted points, the boxes already taken and the labels to place.
    // place_labels() is expected to return one box per label, compared by position with "boxes",
    // so the order of the labels in a case matters.
    for (const auto& c : cases()["labels"].array()) {
        SCOPED_TRACE(c["what"].string());
        const std::vector<double> b = c["bounds"].numbers();
        std::vector<page::Point> points;
        for (const auto& p : c["points"].array()) points.push_back({p.numbers().at(0), p.numbers().at(1)});
        std::vector<page::Box> taken;
        for (const auto& t : c["taken"].array()) taken.push_back(box(t));
        std::vector<page::LabelRequest> labels;
        for (const auto& l : c["labels"].array()) {
            // Kind and side become flags: any text other than "line" or "above" counts as false,
            // so a misspelt word in a case raises no error here.
            labels.push_back({l["kind"].string() == "line", l["x"].number(), l["y"].number(), l["w"].number(),
                              l["h"].number(), l["side"].string() == "above", std::nullopt});
            // The spare box is optional; a label without one keeps the std::nullopt given above.
            if (l.has("spare")) labels.back().spare = box(l["spare"]);
        }
        const auto boxes = page::place_labels(c["width"].number(), c["height"].number(),
                                              {b.at(0), b.at(1), b.at(2), b.at(3)}, points, taken, labels);
        const auto& expected = c["boxes"].array();
        // Has to stop the test on a mismatch, because the loop indexes expected by the size of
        // boxes.
        ASSERT_EQ(boxes.size(), expected.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const page::Box e = box(expected[i]);
            EXPECT_EQ(boxes[i].x, e.x) << i;
            EXPECT_EQ(boxes[i].y, e.y) << i;
            EXPECT_EQ(boxes[i].w, e.w) << i;
            EXPECT_EQ(boxes[i].h, e.h) << i;
        }
    }
}

}  // namespace

namespace {

// The fences the script fits its second view within are the program's.
TEST(SharedCases, FittedAxisFences) {
    for (const auto& c : cases()["fittedAxis"].array()) {
        SCOPED_TRACE(c["what"].string());
        const stats::Stability s = stats::assess(c["data"].numbers());
        // Both fences are absent for a series without scores; stopping here keeps the lines below
        // from dereferencing an empty optional. It ends the whole test, so later cases don't run.
        ASSERT_TRUE(s.low && s.high);
        EXPECT_NEAR(*s.low, c["low"].number(), 0.01);
        EXPECT_NEAR(*s.high, c["high"].number(), 0.01);
        // A case added to "fittedAxis" must therefore hold exactly one run outside its fences.
        EXPECT_EQ(s.outlier_count, 1U);
    }
}

// Rolling means agree to rounding: both sides sum scores divided by the
// window, in the same order.
TEST(SharedCases, RollingMean) {
    for (const auto& c : cases()["rollingMean"].array()) {
        SCOPED_TRACE(c["what"].string());
        // The fences come from the case itself, not from assess(), so this test doesn't depend on
        // how outliers are found.
        const auto got = stats::rolling_mean(c["data"].numbers(), static_cast<std::size_t>(c["window"].number()),
                                             c["low"].number(), c["high"].number());
        const auto& want = c["mean"].array();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // A null in "mean" marks a place with no mean, where rolling_mean() gives NaN. It
            // needs its own check, because NaN compares equal to nothing, itself included.
            if (std::holds_alternative<std::nullptr_t>(want[i].v)) {
                EXPECT_TRUE(std::isnan(got[i])) << i;
            } else {
                // The tolerance scales with the expected mean: 1e-9 for a mean of 1000, and none
                // at all for a mean of 0, which must match exactly.
                EXPECT_NEAR(got[i], want[i].number(), std::fabs(want[i].number()) * 1e-12) << i;
            }
        }
    }
}

}  // namespace
