#include "stats/stability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "stats/halved_spread.h"

namespace stats {
namespace {

constexpr double largest = std::numeric_limits<double>::max();
// MAD / 0.6745 estimates the standard deviation of normal scatter.
constexpr double mad_to_sigma = 0.6745;
// Where more than half the runs share one score the MAD is 0; the mean
// absolute deviation times this stands in for it.
constexpr double mean_ad_to_sigma = 1.253314;

double clamp_finite(double v) { return std::clamp(v, -largest, largest); }

std::optional<double> percent(double part, double whole) {
    if (whole == 0) return std::nullopt;
    const double p = part / std::fabs(whole) * 100;
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

int scale_shift(std::span<const double> data) {
    double top = 0;
    for (const double v : data) top = std::max(top, std::fabs(v));
    return top == 0 ? 0 : std::max(std::ilogb(top) + 1, -1022);
}

// Median, MAD, the outlier fences and the outliers. All of it in halves of
// the scores, so that no difference of two doubles overflows.
void robust(std::span<const double> data, Stability& s) {
    const auto n = static_cast<double>(data.size());
    // Counting is quicker, but a MAD of 0 wants the deviations themselves,
    // summed in the order the selection leaves them.
    std::vector<double> work;
    std::optional<HalvedSpread> counted = halved_spread_by_counting(data);
    const auto [m, mad] = counted && counted->mad != 0 ? *counted : halved_spread_by_selection(data, work);
    s.median = clamp_finite(m * 2);
    s.mad = clamp_finite(mad * 2);

    double sigma = mad / mad_to_sigma;
    if (mad == 0) {
        double mean_ad = 0;
        for (const double d : work) mean_ad += d / n;
        sigma = mean_ad * mean_ad_to_sigma;
    }
    const double reach = outlier_z * sigma;
    s.low = clamp_finite((m - reach) * 2);
    s.high = clamp_finite((m + reach) * 2);
    if (!(sigma > 0)) return;  // all alike: none stands out

    for (std::size_t i = 0; i < data.size(); ++i) {
        const double v = data[i];
        if (v >= *s.low && v <= *s.high) continue;
        ++s.outlier_count;
        s.outliers.push_back({i, v, clamp_finite((v / 2 - m) / sigma)});
    }
    // The most extreme first; ties in run order.
    const auto further = [](const Outlier& a, const Outlier& b) {
        const double da = std::fabs(a.z);
        const double db = std::fabs(b.z);
        return da != db ? da > db : a.index < b.index;
    };
    const std::size_t kept = std::min(s.outliers.size(), outliers_shown);
    std::partial_sort(s.outliers.begin(), s.outliers.begin() + static_cast<std::ptrdiff_t>(kept), s.outliers.end(),
                      further);
    s.outliers.resize(kept);
}

}  // namespace

std::size_t edge_window(std::size_t nums) { return std::max<std::size_t>(1, nums / 10); }

std::size_t rolling_window(std::size_t nums) {
    if (nums < 10) return 0;
    return std::max<std::size_t>(5, (nums / 20) | 1);
}

Stability assess(std::span<const double> data) {
    Stability s;
    const std::size_t nums = data.size();
    s.rolling = rolling_window(nums);
    if (nums == 0) return s;
    robust(data, s);
    if (nums < 2) return s;

    const auto [lo, hi] = std::minmax_element(data.begin(), data.end());
    if (*hi > 0) {
        const double ratio = *lo / *hi;
        s.percent = percent(ratio, 1);
        // Both sides are the same real number rounded the same way at the edge.
        if (s.percent) s.pass = ratio >= stability_pass / 100;
    }

    // Means and the slope on scores scaled below 1, as summarize() does.
    const int shift = scale_shift(data);
    const double factor = std::ldexp(1.0, -shift);
    const auto n = static_cast<double>(nums);
    s.window = edge_window(nums);
    const auto w = static_cast<double>(s.window);
    double early = 0;
    double late = 0;
    for (std::size_t i = 0; i < s.window; ++i) {
        early += data[i] * factor / w;
        late += data[nums - s.window + i] * factor / w;
    }
    s.early_late = percent(late - early, early);

    double mean = 0;
    for (const double v : data) mean += v * factor / n;
    const double centre = (n - 1) / 2;
    double cross = 0;
    for (std::size_t i = 0; i < nums; ++i) cross += (static_cast<double>(i) - centre) * (data[i] * factor - mean);
    // Sum of (i - centre)^2 over the runs.
    const double spread = n * (n * n - 1) / 12;
    const double slope = std::ldexp(cross / spread, shift) * 100;
    if (std::isfinite(slope)) s.slope = slope;
    return s;
}

std::vector<double> rolling_mean(std::span<const double> data, std::size_t window, double low, double high) {
    const std::size_t nums = data.size();
    std::vector<double> out(nums, std::numeric_limits<double>::quiet_NaN());
    if (window == 0 || window > nums) return out;
    const std::size_t half = window / 2;
    const auto w = static_cast<double>(window);
    const auto in = [low, high](double v) { return v >= low && v <= high; };
    double sum = 0;  // of score / window, so that it can't overflow
    std::size_t count = 0;
    for (std::size_t i = half; i + half < nums; ++i) {
        if ((i - half) % window == 0) {
            // Summed afresh now and then, so that rounding can't pile up.
            sum = 0;
            count = 0;
            for (std::size_t k = i - half; k <= i + half; ++k) {
                if (!in(data[k])) continue;
                sum += data[k] / w;
                ++count;
            }
        } else {
            if (in(data[i - half - 1])) {
                sum -= data[i - half - 1] / w;
                --count;
            }
            if (in(data[i + half])) {
                sum += data[i + half] / w;
                ++count;
            }
        }
        if (count > 0) out[i] = std::clamp(sum * (w / static_cast<double>(count)), low, high);
    }
    return out;
}

}  // namespace stats
