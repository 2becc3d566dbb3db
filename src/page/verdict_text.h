// How the page words the verdict: the stability figure with its badge, the
// early/late change and the trend, as the summary rows and the headline
// both say them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "stats/stability.h"
#include "stats/summary.h"

namespace page {

// "第 12 次": runs counted from 1, as the console lists them.
std::string run_text(std::size_t index);
// Two runs named together, their numbers grouped alike: "第 3,589 次" and
// "第 13,674 次".
std::pair<std::string, std::string> run_texts(std::size_t a, std::size_t b);
// Exactly `decimals` after the point, the minus "−"; `with_sign` puts "+"
// before a rise that doesn't round to 0.
std::string signed_number(double v, bool with_sign, int decimals);
// "−7.5%"; "—" where absent.
std::string percent_text(const std::optional<double>& p, bool with_sign, int decimals);
// The stability figure: "97.00%".
std::string stability_text(const std::optional<double>& p);

// The badge beside the stability figure: "通过" or "未通过", or
// "仅供参考" on a series too short to be judged.
struct Badge {
    std::string_view word;
    std::string_view tone;  // the class that colours it: pass, fail, provisional
};
std::optional<Badge> badge(const stats::Stability& s, const stats::Reading& r);

// "全程 -130.2 ± 1.8 分，-8.4%" for a trend that stands out of the
// scatter and matters, "可忽略（…，不足 1%）" for one too small to matter,
// "在波动内（全程 -3.1 ± 6 分，-0.2%）" for one that doesn't stand out.
std::string trend_text(const stats::Reading& r);
// A word for where the series goes: "持续下降", "持续上升", or
// "无明显升降" for a trend within the noise or too small to matter.
std::string_view direction_word(const stats::Reading& r);

// "首次（冷机）高于其余 2.0%" where the series starts cold; empty otherwise.
std::string cold_text(const stats::Stability& s);

// One line that answers "stable or throttling, and by how much": runs,
// median, early -> late with the change and its direction, stability with
// its verdict, the CPU.
// `clock`: the runs' clock early against late, where known (clocks.h).
std::string headline(const stats::Summary& st, const stats::Stability& s, std::string_view cpu,
                     std::string_view clock = {});

}  // namespace page
