/*
 * Replays series of runs into runs::ScoreClocks and checks which run's clock each report line
 * gets. For each run the pieces it wrote go in through add, run_ended then closes the run with its
 * clock, and last_run_score is asked before the next run begins. After the last run, finish hands
 * out one record a run, with its clock and its report lines. A second test checks that finish
 * refuses once the log was lost or can't be decoded.
 */
#include "runs/score_clocks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"

namespace {

using runs::ScoreClock;

struct WrittenRun {
    std::vector<std::string> added;  // what it wrote, piece by piece
    ScoreClock clock;
};

ScoreClock at(double mean, double lowest) { return platform::RunClock{mean, lowest}; }

struct PairingCase {
    const char* what;
    std::vector<WrittenRun> runs;
    std::vector<ScoreClock> clocks;                  // one per report line
    std::vector<std::optional<double>> last_scores;  // after each run
    std::vector<std::size_t> run_counts;             // report lines each run wrote
};

std::string report(const std::string& score) { return "Rendering (Multiple CPU):  " + score + " pts\n"; }

// The clock of each report line the runs wrote, in order.
std::vector<ScoreClock> line_clocks(const std::vector<runs::RunRecord>& runs) {
    std::vector<ScoreClock> lines;
    // A run's clock is repeated once for each report line, so a run with two scores gives two
    // equal entries and one without a score gives none. That makes the flat list comparable with
    // the clocks a case expects.
    for (const runs::RunRecord& run : runs) lines.insert(lines.end(), run.report_lines.size(), run.clock);
    return lines;
}

void expect_clocks(const std::vector<ScoreClock>& got, const std::vector<ScoreClock>& want, const char* what) {
    // The sizes are settled first, since the loop indexes both lists by the length of one. A
    // failed ASSERT leaves only this helper, and the calling test goes on to its next check.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].has_value(), want[i].has_value()) << what << ", line " << i;
        // Both sides are known to agree here, so an empty clock on one means an empty clock on the
        // other and there is nothing to compare.
        if (!got[i]) continue;
        EXPECT_EQ(got[i]->mean_mhz, want[i]->mean_mhz) << what << ", line " << i;
        EXPECT_EQ(got[i]->lowest_mhz, want[i]->lowest_mhz) << what << ", line " << i;
    }
}

TEST(ScoreClocks, EachReportLineTakesTheClockOfTheRunThatWroteIt) {
    const std::vector<PairingCase> cases = {
        {"one score a run",
         {{{"CINEBENCH\n" + report("1480") + "Done.\n"}, at(4200, 4100)}, {{report("1460")}, at(3900, 3600)}},
         {at(4200, 4100), at(3900, 3600)},
         {1480, 1460},
         {1, 1}},
        {"a run without a score has none, and the next one's is its own",
         {{{"no report\n"}, at(4200, 4100)}, {{report("1470")}, at(4000, 3950)}},
         {at(4000, 3950)},
         {std::nullopt, 1470},
         {0, 1}},
        {"two scores of one run both take its clock",
         {{{report("1490") + "x\n" + report("1488")}, at(4300, 4250)}, {{report("1400")}, at(3500, 3400)}},
         {at(4300, 4250), at(4300, 4250), at(3500, 3400)},
         {1488, 1400},
         {2, 1}},
        {"a run that couldn't start wrote nothing and has no clock",
         {{{report("1480")}, at(4200, 4100)}, {{}, std::nullopt}, {{report("1475")}, at(4150, 4000)}},
         {at(4200, 4100), at(4150, 4000)},
         {1480, std::nullopt, 1475},
         {1, 0, 1}},
        {"a line one run leaves unended belongs to the run that ends it",
         {{{"Rendering (Multiple CPU):  14"}, at(4200, 4100)}, {{"76 pts\n"}, at(3800, 3700)}},
         {at(3800, 3700)},
         {std::nullopt, 1476},
         {0, 1}},
        {"a line straddling the pieces of one run, CR LF included",
         {{{"Rendering (Multi", "ple CPU):  1455 pts\r", "\n"}, at(4000, 3990)}},
         {at(4000, 3990)},
         {1455},
         {1}},
        {"the log's unended last line is the last run's",
         {{{report("1480")}, at(4200, 4100)}, {{"Rendering (Multiple CPU):  1466 pts"}, at(3700, 3650)}},
         {at(4200, 4100), at(3700, 3650)},
         {1480, std::nullopt},
         {1, 1}},
        {"a score that is no number gives the title none",
         {{{report("abc")}, at(4200, 4100)}},
         {at(4200, 4100)},
         {std::nullopt},
         {1}},
        {"a byte-order mark at the log's start is left out, as the listing does",
         {{{}, std::nullopt},
          {{"\xEF\xBB\xBF"
            "abcRendering (Multiple CPU)1476 pts\n"},
           at(4000, 3900)}},
         {at(4000, 3900)},
         {std::nullopt, 1476},
         {0, 1}},
        {"a run with an unknown clock still owns its score",
         {{{report("1480")}, std::nullopt}, {{report("1479")}, at(4000, 3900)}},
         {std::nullopt, at(4000, 3900)},
         {1480, 1479},
         {1, 1}},
    };
    for (const PairingCase& c : cases) {
        runs::ScoreClocks clocks(text::decode_strict_utf8);
        std::vector<std::optional<double>> last_scores;
        for (const WrittenRun& run : c.runs) {
            for (const std::string& piece : run.added) clocks.add(piece);
            clocks.run_ended(run.clock);
            // Asked after run_ended but before finish, so a line still without its end isn't
            // counted yet. In the case of the log's unended last line the second run shows no
            // score here, while finish later gives that run one report line.
            last_scores.push_back(clocks.last_run_score());
        }
        EXPECT_EQ(last_scores, c.last_scores) << c.what;
        std::vector<runs::RunRecord> runs;
        ASSERT_TRUE(clocks.finish(runs)) << c.what;
        expect_clocks(line_clocks(runs), c.clocks, c.what);
        // Runs without a report line keep their place with a 0, so a record dropped or added by
        // finish shows as a difference.
        std::vector<std::size_t> counts(runs.size());
        for (std::size_t r = 0; r < runs.size(); ++r) counts[r] = runs[r].report_lines.size();
        EXPECT_EQ(counts, c.run_counts) << c.what;
    }
}

TEST(ScoreClocks, NoClocksOnceTheLogCouldNotBeFollowedOrDecoded) {
    runs::ScoreClocks lost(text::decode_strict_utf8);
    lost.add(report("1480"));
    lost.run_ended(at(4200, 4100));
    EXPECT_EQ(lost.last_run_score(), 1480);
    lost.lose_track();
    // A run that ends after the track is lost must not bring the pairing back, and the 1480 read
    // before must not linger as the last score.
    lost.run_ended(at(4000, 3900));
    EXPECT_EQ(lost.last_run_score(), std::nullopt);
    std::vector<runs::RunRecord> runs;
    EXPECT_FALSE(lost.finish(runs));

    runs::ScoreClocks undecodable(text::decode_strict_utf8);
    // The report line itself is good; the bad bytes stand on the line after it, and finish still
    // has to refuse the whole series.
    undecodable.add(report("1480") + "\xff\xfe\n");
    undecodable.run_ended(at(4200, 4100));
    EXPECT_FALSE(undecodable.finish(runs));
}

}  // namespace
