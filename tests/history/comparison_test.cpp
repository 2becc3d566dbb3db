/*
 * Checks the wording of a comparison between two series of scores, first the reading of a shift
 * alone, then the whole line around it. The first table hands ready-made shifts to shift_reading,
 * so it rests on no statistics. The second sends two invented series through compare and
 * comparison_line, so figures and text are tested together.
 */
#include "history/comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The state follows from the figures given: no percent makes it none, a percent without low
// too_few, a percent with low firm. high has no say in it, so pass low and high together.
stats::Shift shift(std::optional<double> percent, std::optional<double> low, std::optional<double> high) {
    stats::Shift s;
    s.state = !percent ? stats::ShiftState::none : low ? stats::ShiftState::firm : stats::ShiftState::too_few;
    s.percent = percent;
    s.low = low;
    s.high = high;
    return s;
}

TEST(ShiftReading, Table) {
    struct Case {
        stats::Shift s;
        std::string text;
    };
    const std::vector<Case> cases = {
        {shift(2.06, 1.49, 2.71), "比上次高 2.1%（95% 区间 +1.5% … +2.7%）"},
        {shift(-1.23, -1.8, -0.6), "比上次低 1.2%（95% 区间 −1.8% … −0.6%）"},
        {shift(0.1, -0.4, 0.61), "与上次无可靠差别（−0.4% … +0.6%）"},
        {shift(0, 0, 0), "与上次无可靠差别（0.0% … 0.0%）"},
        {shift(-0.98, std::nullopt, std::nullopt), "比上次低 1.0%（次数太少，算不出 95% 区间）"},
        {shift(std::nullopt, std::nullopt, std::nullopt), "无法比较"},
    };
    for (const Case& c : cases) EXPECT_EQ(history::shift_reading(c.s), c.text);
}

// Scores cycle from centre to centre + 4, so 40 runs average centre + 2: 1532 against 1502 gives
// the 2.0% expected below.
history::KeptSeries series(double centre, std::size_t n, std::string cpu) {
    history::KeptSeries s;
    s.made = "2027-01-05 03:10 UTC+08:00";
    s.cpu = std::move(cpu);
    for (std::size_t i = 0; i < n; ++i) s.data.push_back(centre + static_cast<double>(i % 5));
    return s;
}

TEST(ComparisonLine, SaysWhatTheComparisonRestsOn) {
    struct Case {
        std::string what;
        history::KeptSeries now, earlier;
        std::string start, end;
    };
    const std::vector<Case> cases = {
        {"+2%, 40 runs each", series(1530, 40, "A"), series(1500, 40, "A"),
         "与上次（2027-01-05 03:10 UTC+08:00，40 次）比较：得分比上次高 2.0%（95% 区间 +",
         "；持续得分（后 4 次）比上次高 2.0%（95% 区间 +1.8% … +2.2%）"},
        {"another processor, 3 runs", series(1500, 3, "B"), series(1500, 3, "A"),
         "与上次（2027-01-05 03:10 UTC+08:00，3 次）比较：得分比上次",
         "；处理器不同（上次 A，这次 B），每组不到 10 次，仅供参考"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = history::comparison_line(history::compare(c.now, c.earlier), c.now, c.earlier);
        EXPECT_EQ(line.substr(0, c.start.size()), c.start) << line;
        // The length is compared first because the subtraction would wrap around on a line shorter
        // than the ending.
        EXPECT_TRUE(line.size() >= c.end.size() && line.substr(line.size() - c.end.size()) == c.end) << line;
    }
}

}  // namespace
