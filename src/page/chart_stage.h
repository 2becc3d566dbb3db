// The program's last stage: writes the chart page and has it opened.
#pragma once

#include <optional>
#include <string>

#include "page/page_context.h"
#include "pool/worker_pool.h"
#include "report/score_report.h"

namespace page {

inline constexpr const char* page_name = "R15曲线图.html";

// The page for the listed scores, worked out on `pool`. `run_times`: how
// long the benchmark runs took, absent when not known; `no_run_started`:
// what to do when no run of the series could start.
std::string make_chart(const report::ScoreList& list, const std::optional<RunTimes>& run_times,
                       const std::string& no_run_started, pool::WorkerPool& pool);

// Writes the page as "R15曲线图.html" in the working directory (an earlier
// page stays intact if that fails) and hands it to the desktop's default
// action.
void show_chart(const std::string& page);

// The machine and the time, as the page's header shows them.
PageContext page_context(const std::optional<RunTimes>& run_times);

}  // namespace page
