// Run mode from the log's side: a series written run by run into a real
// file, followed as the run loop follows it, and its scores paired with
// their runs from the one reading the listing makes.
#include "runs/score_runs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runs/log_follower.h"
#include "scan/log_scanner.h"
#include "text/utf8.h"

namespace {

namespace fs = std::filesystem;
using runs::ScoreClock;

ScoreClock at(double mean) { return platform::RunClock{mean, mean - 100}; }

std::string report(const std::string& score) { return "Rendering (Multiple CPU):  " + score + " pts\n"; }

// What happened to the log: a run wrote `added` at `clock`, or between two
// runs something else wrote it, having cut the log to `cut_to` first.
struct Step {
    std::string added;
    ScoreClock clock;
    bool between = false;
    std::optional<std::size_t> cut_to;
};
Step run(const std::string& added, ScoreClock clock) { return {added, clock, false, std::nullopt}; }
Step between(const std::string& added, std::optional<std::size_t> cut_to = std::nullopt) {
    return {added, std::nullopt, true, cut_to};
}

struct SeriesCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<ScoreClock> clocks;  // one per listed score
    std::size_t unpaired;
    std::vector<std::size_t> runs;  // each score's run, where all are known
};

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The listed scores' lines, as the report reads them.
std::vector<std::size_t> score_lines(const std::string& log) {
    scan::LogScanner scanner(text::decode_strict_utf8, scan::kernels::fastest_kernel(), scan::Keeps::scores_and_lines);
    scanner.feed(log);
    scanner.finish();
    return scanner.take_score_lines();
}

TEST(ScoreRuns, EachScoreTakesItsRunsClockOrIsSaidToHaveNone) {
    const std::vector<SeriesCase> cases = {
        {"one score a run",
         {run(report("1480"), at(4200)), run(report("1460"), at(3900))},
         {at(4200), at(3900)},
         0,
         {1, 2}},
        {"a report line one run began and the next ended is the next one's",
         {run("CINEBENCH\nRendering (Multiple CPU):  14", at(4200)), run("76 pts\n" + report("1460"), at(3900))},
         {at(3900), at(3900)},
         0,
         {2, 2}},
        {"a report line written into the log between two runs is neither's",
         {run(report("1480"), at(4200)), between(report("9999")), run(report("1460"), at(3900))},
         {at(4200), std::nullopt, at(3900)},
         1,
         {}},
        {"a line of the run before, ended between the runs, is neither's",
         {run("Rendering (Multiple CPU):  14", at(4200)), between("80 pts\n"), run(report("1460"), at(3900))},
         {std::nullopt, at(3900)},
         1,
         {}},
        {"a log cut short between runs pairs no score",
         {run(report("1480") + report("1470"), at(4200)), between("", 0), run(report("1460"), at(3900))},
         {std::nullopt},
         1,
         {}},
    };
    const fs::path log =
        fs::temp_directory_path() /
        ("r15-score-runs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    for (const SeriesCase& c : cases) {
        { std::ofstream(log, std::ios::binary | std::ios::trunc); }
        runs::LogFollower follower;
        bool first = true;
        for (const Step& step : c.steps) {
            if (!step.between) follower.run_starting(log.string(), first);
            first = false;
            if (step.cut_to) fs::resize_file(log, *step.cut_to);
            std::ofstream(log, std::ios::binary | std::ios::app) << step.added;
            if (!step.between) follower.run_ended(log.string(), step.clock);
        }
        runs::SeriesRecord series;
        series.followed = follower.finish(series.runs);
        runs::pair_scores(series, score_lines(read_all(log)));
        const std::vector<ScoreClock>& paired = series.score_clocks;
        ASSERT_EQ(paired.size(), c.clocks.size()) << c.what;
        for (std::size_t i = 0; i < c.clocks.size(); ++i) {
            ASSERT_EQ(paired[i].has_value(), c.clocks[i].has_value()) << c.what << ", score " << i;
            if (c.clocks[i]) {
                EXPECT_EQ(paired[i]->mean_mhz, c.clocks[i]->mean_mhz) << c.what << ", score " << i;
            }
        }
        EXPECT_EQ(series.unpaired_scores, c.unpaired) << c.what;
        EXPECT_EQ(series.score_runs, c.runs) << c.what;
    }
    fs::remove(log);
}

}  // namespace
