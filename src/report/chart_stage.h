// The program's last stage: writes the chart page and has it opened.
#pragma once

#include "report/score_report.h"

namespace report {

inline constexpr const char* page_name = "R15曲线图.html";

// Writes "R15曲线图.html" in the working directory (an earlier page stays
// intact if that fails) and hands it to the desktop's default action.
void chart_stage(const ScoreList& list);

}  // namespace report
