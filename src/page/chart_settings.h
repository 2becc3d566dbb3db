// The chart as it is fixed: its names, background and bound. The page's
// data object carries them to the script, which draws them from there.
#pragma once

#include <string_view>

namespace page::chart {

inline constexpr std::string_view series = "R15循环跑分成绩";
inline constexpr std::string_view x_name = "循环次数";
inline constexpr std::string_view y_name = "得分";
inline constexpr std::string_view max_name = "最大值";
inline constexpr std::string_view min_name = "最小值";
inline constexpr std::string_view mean_name = "平均值";
inline constexpr std::string_view background = "#9AC0CD";
// The vertical axis ends here whatever the scores are; the data object
// carries it as this text.
inline constexpr double bound = 2500;
inline constexpr std::string_view bound_text = "2500";

}  // namespace page::chart
