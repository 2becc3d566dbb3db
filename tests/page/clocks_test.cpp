/*
 * Checks the line that sets the clocks of a series' first runs beside those of its last and says
 * whether the score went along. The test puts each row's window and score change into a
 * stats::Reading and compares page::clock_headline's text exactly, so wording, rounding and the
 * minus sign all count.
 */
#include "page/clocks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using runs::ScoreClock;

// The second figure lies 50 below the mean, so a headline built on it would read 3.95 GHz for
// mhz(4000) and fail.
ScoreClock mhz(double mean) { return platform::RunClock{mean, mean - 50}; }

struct HeadlineCase {
    const char* what;
    std::vector<ScoreClock> clocks;
    std::size_t window;
    // When unset, the headline ends after the clock's own change, with no remark in brackets.
    std::optional<double> score_change;  // percent
    std::string part;
};

// How the clock moved early against late, and the score with it.
TEST(ClockHeadline, ReadsTheClockBesideTheScore) {
    // In the first row (4200 + 4220) / 2 is 4210 and (3600 + 3640) / 2 is 3620, a change of −590 /
    // 4210 = −14.0%; the middle run, 3900, is in neither window.
    const std::vector<HeadlineCase> cases = {
        {"both fall",
         {mhz(4200), mhz(4220), mhz(3900), mhz(3600), mhz(3640)},
         2,
         -8,
         "频率 前 2 次 4.21 GHz → 后 2 次 3.62 GHz，−14.0%（得分随频率下降）"},
        {"the clock holds, the score falls",
         {mhz(4000), mhz(4010), mhz(3990)},
         1,
         -5,
         "频率 前 1 次 4.00 GHz → 后 1 次 3.99 GHz，−0.2%（频率稳定，得分下降）"},
        {"both hold",
         {mhz(4000), mhz(4050)},
         1,
         1.5,
         "频率 前 1 次 4.00 GHz → 后 1 次 4.05 GHz，+1.2%（频率与得分都稳定）"},
        {"the clock falls, the score holds",
         {mhz(4000), mhz(3800)},
         1,
         0.5,
         "频率 前 1 次 4.00 GHz → 后 1 次 3.80 GHz，−5.0%（频率下降，得分稳定）"},
        {"both rise",
         {mhz(3000), mhz(3300)},
         1,
         6,
         "频率 前 1 次 3.00 GHz → 后 1 次 3.30 GHz，+10.0%（得分随频率上升）"},
        {"unknown runs are left out of a window",
         {mhz(4000), std::nullopt, std::nullopt, mhz(3000)},
         2,
         -20,
         "频率 前 2 次 4.00 GHz → 后 2 次 3.00 GHz，−25.0%（得分随频率下降）"},
        {"no score change: the clock alone",
         {mhz(4000), mhz(4000)},
         1,
         std::nullopt,
         "频率 前 1 次 4.00 GHz → 后 1 次 4.00 GHz，0.0%"},
        {"a window without a clock: nothing", {std::nullopt, mhz(4000), mhz(3900)}, 1, -3, ""},
        {"no window: nothing", {mhz(4000), mhz(3900)}, 0, -3, ""},
    };
    for (const HeadlineCase& c : cases) {
        stats::Reading r;
        r.window = c.window;
        r.early_late = c.score_change;
        EXPECT_EQ(page::clock_headline(c.clocks, r), c.part) << c.what;
    }
}

}  // namespace
