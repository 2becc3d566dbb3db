// What the run loop says when the runs didn't write one score each.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "runs/run_loop.h"
#include "runs/score_runs.h"

namespace {

// A followed series whose run r wrote counts[r] report lines.
runs::SeriesRecord followed_series(const std::vector<std::size_t>& counts, bool followed = true) {
    runs::SeriesRecord s;
    s.times.runs = counts.size();
    s.followed = followed;
    std::size_t line = 1;
    for (const std::size_t n : counts) {
        runs::RunRecord run;
        for (std::size_t i = 0; i < n; ++i) run.report_lines.push_back(line++);
        s.runs.push_back(run);
    }
    return s;
}

std::size_t sum(const std::vector<std::size_t>& counts) {
    std::size_t total = 0;
    for (const std::size_t n : counts) total += n;
    return total;
}

TEST(ScoreCountNote, SaysWhichRunsWroteOtherThanOneScore) {
    const std::string misnumbered = "；上面列出的得分序号与运行的次序不一一对应";
    struct Case {
        std::vector<std::size_t> counts;
        bool followed;
        std::string note;
    };
    // The ending about numbering is due when some score's number differs from its run's. With 1,
    // 1, 0 scores 1 and 2 still match runs 1 and 2, so it is absent; with 2, 0 the total fits, but
    // score 2 is run 1's. An unfollowed series gets the totals only. In the last case ten runs
    // lack a score: eight are named and the other 2 are summed up.
    const std::vector<Case> cases = {
        {{1, 1, 1}, true, ""},
        {{1, 0, 1}, true, "3 次运行只得到 2 个得分：第 2 次运行没有得分" + misnumbered},
        {{1, 1, 0}, true, "3 次运行只得到 2 个得分：第 3 次运行没有得分"},
        {{1, 2, 1}, true, "3 次运行得到 4 个得分：第 2 次运行得到 2 个得分" + misnumbered},
        {{2, 0}, true, "第 1 次运行得到 2 个得分，第 2 次运行没有得分" + misnumbered},
        {{1, 0, 1}, false, "3 次运行只得到 2 个得分"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         true,
         "11 次运行只得到 1 个得分：第 1 次运行没有得分，第 2 次运行没有得分，第 3 次运行没有得分，第 4 "
         "次运行没有得分，第 5 次运行没有得分，第 6 次运行没有得分，第 7 次运行没有得分，第 8 "
         "次运行没有得分，另有 2 次运行的得分不是一个" +
             misnumbered},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs::score_count_note(followed_series(c.counts, c.followed), sum(c.counts)), c.note) << c.note;
}

}  // namespace
