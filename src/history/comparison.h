// This series against a kept one: the typical score, the sustained score
// (each side's late window) and the clock, each as a shift with its 95%
// interval, and whether the two ran on the same machine.
#pragma once

#include <string>

#include "history/kept_series.h"
#include "stats/shift.h"

namespace history {

struct Comparison {
    stats::Shift score;
    stats::Shift late;
    stats::Shift clock;      // over the runs whose clock is known
    bool other_cpu = false;  // both known and not the same
    bool other_os = false;
};

Comparison compare(const KeptSeries& now, const KeptSeries& earlier);

// The comparison with the last kept series in one line, for the console:
// "与上次（2027-01-05 03:10，30 次）比较：得分比上次高 2.1%（95% 区间 +1.5% … +2.7%）；…".
std::string comparison_line(const Comparison& c, const KeptSeries& now, const KeptSeries& earlier);

// "比上次高 2.1%（95% 区间 +1.5% … +2.7%）", "与上次无可靠差别（−0.4% … +0.6%）";
// `than` names the series compared with.
std::string shift_reading(const stats::Shift& s, const std::string& than = "上次");
// The same in a few words, for a headline: "比上次高 2.1%", "与上次无可靠差别".
std::string shift_word(const stats::Shift& s, const std::string& than = "上次");
// Why the comparison only indicates, in one clause ("处理器不同（上次 A，这次 B），
// 每组不到 10 次"); empty where it needs no saying.
std::string caveats(const Comparison& c, const KeptSeries& now, const KeptSeries& earlier,
                    const std::string& than = "上次");

}  // namespace history
