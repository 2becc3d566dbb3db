// The program's last stage: writes the chart page and has it opened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "page/page_context.h"
#include "report/score_report.h"
#include "runs/run_loop.h"

namespace page {

inline constexpr const char* page_name = "R15曲线图.html";

// The page for the listed scores. `series`: the runs, how long they took
// and each score's clock, absent for a prepared log; `notes`: lines the
// summary shows after the series' own (what went wrong with the series,
// what to do); `compare`: the kept series to compare with.
std::string make_chart(const report::ScoreList& list, const std::optional<runs::SeriesRecord>& series,
                       std::vector<std::string> notes = {}, Comparisons compare = {});

// Writes the page as "R15曲线图.html" in the working directory (an earlier
// page stays intact if that fails) and hands it to the desktop's default
// action.
void show_chart(const std::string& page);

// The machine, the time and the series, as the page shows them: each
// score's clock, and the notes the record gives (where no run started,
// where scores are no run's).
PageContext page_context(const std::optional<runs::SeriesRecord>& series);

}  // namespace page
