#include "runs/series_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

struct EndedRun {
    double seconds;
    bool started;
};

struct TitleCase {
    const char* what;
    std::int64_t total;
    std::vector<EndedRun> ended;
    std::string title;
};

TEST(SeriesProgress, TitleAndTimeLeft) {
    const std::vector<TitleCase> cases = {
        {"nothing ended yet: no estimate", 10, {}, "R15 循环 第 1/10 次"},
        {"a series of one", 1, {}, "R15 循环 第 1/1 次"},
        {"a count below one still makes one run", -4, {}, "R15 循环 第 1/1 次"},
        {"one minute a run, 9 to go", 10, {{60, true}}, "R15 循环 第 2/10 次 · 预计剩余 0:09"},
        {"under a second a run rounds up to a minute", 10, {{0.4, true}}, "R15 循环 第 2/10 次 · 预计剩余 0:01"},
        {"the mean of the runs so far", 5, {{50, true}, {70, true}}, "R15 循环 第 3/5 次 · 预计剩余 0:03"},
        {"hours", 1000, {{95, true}}, "R15 循环 第 2/1000 次 · 预计剩余 26:22"},
        {"many hours", 100000, {{3600, true}}, "R15 循环 第 2/100000 次 · 预计剩余 99999:00"},
        {"a run that could not start says nothing of the time", 10, {{0.001, false}}, "R15 循环 第 2/10 次"},
        {"it is left out of the mean", 4, {{0.001, false}, {120, true}}, "R15 循环 第 3/4 次 · 预计剩余 0:04"},
        {"the last run is going", 2, {{60, true}}, "R15 循环 第 2/2 次 · 预计剩余 0:01"},
    };
    for (const TitleCase& c : cases) {
        runs::SeriesProgress progress(c.total);
        for (const EndedRun& run : c.ended) progress.run_ended(run.seconds, run.started);
        EXPECT_EQ(runs::progress_title(progress), c.title) << c.what;
    }
}

TEST(SeriesProgress, HoursMinutes) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0:00"},    {-5, "0:00"},   {1, "0:01"},    {60, "0:01"},     {61, "0:02"},
        {3599, "1:00"}, {3600, "1:00"}, {3661, "1:02"}, {36000, "10:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(runs::hours_minutes(seconds), text) << seconds;
}

TEST(SeriesProgress, RunTimesCountOnlyRunsThatRan) {
    runs::SeriesProgress progress(3);
    progress.run_ended(10, true);
    progress.run_ended(0.5, false);
    progress.run_ended(20, true);
    EXPECT_EQ(progress.done(), 3);
    EXPECT_EQ(progress.runs_timed(), 2);
    EXPECT_DOUBLE_EQ(progress.run_seconds(), 30);
    EXPECT_DOUBLE_EQ(*progress.seconds_left(), 0);
}

}  // namespace
