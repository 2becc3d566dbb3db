#include "stats/rolling_mean.h"

#include <algorithm>
#include <limits>

namespace stats {

std::size_t rolling_window(std::size_t nums) {
    if (nums < 10) return 0;
    return std::max<std::size_t>(5, (nums / 20) | 1);
}

std::vector<double> rolling_mean(std::span<const double> data, std::size_t window, double low, double high) {
    const std::size_t nums = data.size();
    std::vector<double> out(nums, std::numeric_limits<double>::quiet_NaN());
    if (window == 0) return out;
    const std::size_t half = window / 2;
    const auto w = static_cast<double>(window);
    const auto in = [low, high](double v) { return v >= low && v <= high; };
    double sum = 0;  // of score / window, so that it can't overflow
    std::size_t count = 0;
    std::size_t from = 0;  // the runs summed: from ... to - 1
    std::size_t to = 0;
    const auto add = [&](double v, int sign) {
        if (!in(v)) return;
        sum += sign * v / w;
        count = sign > 0 ? count + 1 : count - 1;
    };
    for (std::size_t i = 0; i < nums; ++i) {
        const std::size_t h = std::min({half, i, nums - 1 - i});
        if (i % window == 0) {
            // Summed afresh now and then, so that rounding can't pile up.
            sum = 0;
            count = 0;
            for (from = i - h, to = from; to <= i + h; ++to) add(data[to], 1);
        } else {
            // Both ends only move on: by one a run, by two where the window grows or shrinks.
            for (; to <= i + h; ++to) add(data[to], 1);
            for (; from < i - h; ++from) add(data[from], -1);
        }
        out[i] = count > 0 ? std::clamp(sum * (w / static_cast<double>(count)), low, high)
                           : std::numeric_limits<double>::quiet_NaN();
    }
    return out;
}

}  // namespace stats
