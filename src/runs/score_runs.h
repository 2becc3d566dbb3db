// Which run wrote each score the report listed: the report lines that each
// run of the series ended, by their numbers in the log, paired with the
// numbers of the lines the report read its scores from, so that the log is
// read for the listing once and the pairing holds whatever came between
// the runs.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "runs/run_times.h"
#include "runs/score_clocks.h"

namespace runs {

// What a series leaves beside its log: how long the runs took, each run's
// clock and report lines (`followed` false where the log could not be
// followed, when no run's lines are known), and where no run could start,
// what to do. Once the scores are listed, the clock of each, and how many
// of them no run of the series wrote (written between the runs, or in a
// log that could not be followed).
struct SeriesRecord {
    RunTimes times;
    std::vector<RunRecord> runs;
    bool followed = false;
    std::string no_run_started;
    std::vector<ScoreClock> score_clocks;
    std::vector<std::size_t> score_runs;  // the run (from 1) of each score, where every score's is known
    std::size_t unpaired_scores = 0;
};

// Pairs each listed score with the run that wrote it, by `score_lines`,
// the line of each in the log, in order: sets score_clocks, score_runs and
// unpaired_scores.
void pair_scores(SeriesRecord& series, std::span<const std::size_t> score_lines);

}  // namespace runs
