#include "stats/stability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "stats/halved_spread.h"
#include "stats/reading.h"
#include "stats/rolling_mean.h"
#include "stats/scaling.h"

namespace stats {
namespace {

constexpr double largest = std::numeric_limits<double>::max();
// MAD / 0.6745 estimates the standard deviation of normal scatter.
constexpr double mad_to_sigma = 0.6745;
// Where more than half the runs share one score the MAD is 0; the mean
// absolute deviation times this stands in for it.
constexpr double mean_ad_to_sigma = 1.253314;

double clamp_finite(double v) { return std::clamp(v, -largest, largest); }

// The first runs above the high fence, if they are few and not too far up,
// with the fence raised to take them in.
void cold_start(std::span<const double> data, Stability& s) {
    const std::size_t most = std::min(cold_most, std::max<std::size_t>(1, data.size() / 10));
    std::size_t cold = 0;
    while (cold < data.size() && data[cold] > *s.high) ++cold;
    if (cold == 0 || cold > most || !(*s.median > 0)) return;
    const double top = *s.median + *s.median / 100 * cold_reach;
    double highest = *s.high;
    for (std::size_t i = 0; i < cold; ++i) {
        if (!(data[i] <= top)) return;
        highest = std::max(highest, data[i]);
    }
    s.cold = cold;
    s.high = highest;
    const auto kept = [&s](double v) { return v >= *s.low && v <= *s.high; };
    const auto others =
        static_cast<double>(std::count_if(data.begin() + static_cast<std::ptrdiff_t>(cold), data.end(), kept));
    if (others == 0) return;
    // Means of terms each divided first, so that no sum overflows.
    double cold_mean = 0;
    for (std::size_t i = 0; i < cold; ++i) cold_mean += data[i] / static_cast<double>(cold);
    double rest_mean = 0;
    for (std::size_t i = cold; i < data.size(); ++i)
        if (kept(data[i])) rest_mean += data[i] / others;
    s.cold_percent = percent(cold_mean - rest_mean, rest_mean);
}

// Median, MAD, the outlier fences and the outliers. All of it in halves of
// the scores, so that no difference of two doubles overflows.
void robust(std::span<const double> data, Stability& s) {
    const auto n = static_cast<double>(data.size());
    // A MAD of 0 wants the deviations themselves, summed in the order the
    // selection leaves them.
    std::vector<double> work;
    const auto [m, mad] = halved_spread(data, work);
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
    cold_start(data, s);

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

Stability assess_robust(std::span<const double> data) {
    Stability s;
    const std::size_t nums = data.size();
    s.provisional = nums < min_runs;
    s.rolling = rolling_window(nums);
    if (nums > 0) robust(data, s);
    return s;
}

Reading read_all(std::span<const double> data) {
    constexpr double every = std::numeric_limits<double>::infinity();
    return read_runs(data, -every, every);
}

std::optional<Reading> read_without_outliers(std::span<const double> data, const Stability& robust) {
    if (robust.outlier_count == 0) return std::nullopt;
    return read_runs(data, *robust.low, *robust.high);
}

Stability assess(std::span<const double> data) {
    Stability s = assess_robust(data);
    s.all = read_all(data);
    s.without_outliers = read_without_outliers(data, s);
    return s;
}

}  // namespace stats
