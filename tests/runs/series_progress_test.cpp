/*
 * Checks the title that shows how far a series of runs has come, and the wording of the time left
 * in it. SeriesProgress is told of each ended run by run_ended; progress_title then names the run
 * now under way, the last run's score and an estimate. The estimate is the mean time of the runs
 * that started, times the runs not yet ended, put into words by time_left_text.
 */
#include "runs/series_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct EndedRun {
    double seconds;
    // False keeps the run's seconds out of the mean, but the run still counts as done and moves
    // the title on by one.
    bool started;
    // Empty drops the score from the title, even if an earlier run had one.
    std::optional<double> score;
};

struct TitleCase {
    const char* what;
    std::int64_t total;
    std::vector<EndedRun> ended;
    std::string title;
};

TEST(SeriesProgress, TitleWithLastScoreAndTimeLeft) {
    // Three runs of 60 s out of 10 leave 7, so 420 s or 7 minutes. One run of 95 s out of 1000
    // leaves 999, so 94905 s, which rounds up to 1582 minutes: 26 hours 22.
    const std::vector<TitleCase> cases = {
        {"nothing ended yet: no score, no estimate", 10, {}, "R15 循环 第 1/10 次"},
        {"a series of one", 1, {}, "R15 循环 第 1/1 次"},
        {"a count below one still makes one run", -4, {}, "R15 循环 第 1/1 次"},
        {"one minute a run, 6 to go",
         10,
         {{60, true, 1500}, {60, true, 1490}, {60, true, 1476}},
         "R15 循环 第 4/10 次 · 上次 1476 分 · 预计剩余 约 7 分钟"},
        {"a run without a score shows none",
         10,
         {{60, true, 1500}, {60, true, {}}},
         "R15 循环 第 3/10 次 · 预计剩余 约 8 分钟"},
        {"under a second a run rounds up to ten seconds",
         10,
         {{0.4, true, 0}},
         "R15 循环 第 2/10 次 · 上次 0 分 · 预计剩余 约 10 秒"},
        {"seconds in tens", 4, {{10, true, 1500}}, "R15 循环 第 2/4 次 · 上次 1500 分 · 预计剩余 约 30 秒"},
        {"just under a minute reads as one",
         2,
         {{55, true, 1500}},
         "R15 循环 第 2/2 次 · 上次 1500 分 · 预计剩余 约 1 分钟"},
        {"the mean of the runs so far",
         5,
         {{50, true, 1}, {70, true, 2}},
         "R15 循环 第 3/5 次 · 上次 2 分 · 预计剩余 约 3 分钟"},
        {"hours and minutes",
         1000,
         {{95, true, 1450}},
         "R15 循环 第 2/1000 次 · 上次 1450 分 · 预计剩余 约 26 小时 22 分"},
        {"whole hours", 61, {{60, true, 1450}}, "R15 循环 第 2/61 次 · 上次 1450 分 · 预计剩余 约 1 小时"},
        {"many hours", 100000, {{3600, true, 1450}}, "R15 循环 第 2/100000 次 · 上次 1450 分 · 预计剩余 约 99999 小时"},
        {"a run that could not start says nothing of the time or the score",
         10,
         {{0.001, false, {}}},
         "R15 循环 第 2/10 次"},
        {"it is left out of the mean",
         4,
         {{0.001, false, {}}, {120, true, 1400}},
         "R15 循环 第 3/4 次 · 上次 1400 分 · 预计剩余 约 4 分钟"},
        {"only the last run's score counts",
         4,
         {{60, true, 1400}, {0.001, false, {}}},
         "R15 循环 第 3/4 次 · 预计剩余 约 2 分钟"},
        {"five digits and more as they are",
         3,
         {{60, true, 123456}},
         "R15 循环 第 2/3 次 · 上次 123456 分 · 预计剩余 约 2 分钟"},
    };
    for (const TitleCase& c : cases) {
        runs::SeriesProgress progress(c.total);
        for (const EndedRun& run : c.ended) progress.run_ended(run.seconds, run.started, run.score);
        EXPECT_EQ(runs::progress_title(progress), c.title) << c.what;
    }
}

TEST(SeriesProgress, TimeLeftInWords) {
    // Times round up, to tens of seconds at first and then to whole minutes, with ten seconds as
    // the least. So 50.1 becomes 60 s and reads as one minute, and 3541 becomes 60 minutes and
    // reads as one hour.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "约 10 秒"},          {-5, "约 10 秒"},          {1, "约 10 秒"},       {10, "约 10 秒"},
        {10.5, "约 20 秒"},       {50, "约 50 秒"},          {50.1, "约 1 分钟"},   {60, "约 1 分钟"},
        {61, "约 2 分钟"},        {3540, "约 59 分钟"},      {3541, "约 1 小时"},   {3600, "约 1 小时"},
        {3601, "约 1 小时 1 分"}, {4800, "约 1 小时 20 分"}, {36000, "约 10 小时"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(runs::time_left_text(seconds), text) << seconds;
}

TEST(SeriesProgress, RunTimesCountOnlyRunsThatRan) {
    runs::SeriesProgress progress(3);
    progress.run_ended(10, true);
    progress.run_ended(0.5, false);
    progress.run_ended(20, true);
    EXPECT_EQ(progress.done(), 3);
    EXPECT_EQ(progress.runs_timed(), 2);
    EXPECT_DOUBLE_EQ(progress.run_seconds(), 30);
    // Two timed runs give a mean of 15 s, but no run is left, so the estimate is there and is zero
    // rather than empty.
    EXPECT_DOUBLE_EQ(*progress.seconds_left(), 0);
}

}  // namespace
