#include "stats/halved_spread.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace stats {
namespace {

// The median of `v` (reordered); the middle two are averaged in halves.
double median_of(std::vector<double>& v) {
    const std::size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    const double upper = v[mid];
    if (v.size() % 2 != 0) return upper;
    const double lower = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
    return lower / 2 + upper / 2;
}

// Scores this close to 0 are whole numbers whose halves and quarters, and
// the differences of those, are exact in a double.
constexpr double exact_limit = 0x1p40;
// Wider ranges of scores are selected rather than counted; so are ranges
// much wider than the scores are many, where counting walks mostly empty
// counts.
constexpr std::int64_t widest_range = 1 << 16;
constexpr std::size_t range_per_score = 4;
constexpr std::size_t range_always_counted = 4096;

// The values of rank n / 2 and, for an even n, n / 2 - 1 in a histogram
// of n values (counts[k] of the value k).
struct Middle {
    std::int64_t lower = 0;
    std::int64_t upper = 0;
};
Middle middle_of(const std::vector<std::uint32_t>& counts, std::size_t n) {
    const std::size_t mid = n / 2;
    Middle m;
    std::size_t seen = 0;
    bool lower_found = n % 2 != 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        seen += counts[k];
        if (!lower_found && seen >= mid) {
            m.lower = static_cast<std::int64_t>(k);
            lower_found = true;
        }
        if (seen > mid) {
            m.upper = static_cast<std::int64_t>(k);
            break;
        }
    }
    return m;
}

}  // namespace

HalvedSpread halved_spread_by_selection(std::span<const double> data, std::vector<double>& deviations) {
    deviations.resize(data.size());
    std::transform(data.begin(), data.end(), deviations.begin(), [](double v) { return v / 2; });
    const double m = median_of(deviations);
    std::transform(data.begin(), data.end(), deviations.begin(), [m](double v) { return std::fabs(v / 2 - m); });
    return {m, median_of(deviations)};
}

// Everything is whole in quarters of a score, so the selection's numbers
// come out of integers by the very same operations.
std::optional<HalvedSpread> halved_spread_by_counting(std::span<const double> data) {
    if (data.empty() || data.size() > UINT32_MAX) return std::nullopt;
    double lo = data[0];
    double hi = data[0];
    for (const double v : data) {
        if (!(std::fabs(v) <= exact_limit) || v != std::trunc(v)) return std::nullopt;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const double width = hi - lo;
    if (width >= widest_range || width > static_cast<double>(range_per_score * data.size() + range_always_counted))
        return std::nullopt;
    const auto base = static_cast<std::int64_t>(lo);
    const auto range = static_cast<std::size_t>(hi - lo) + 1;
    std::vector<std::uint32_t> counts(range);
    for (const double v : data) ++counts[static_cast<std::size_t>(static_cast<std::int64_t>(v) - base)];

    const std::size_t n = data.size();
    const bool even = n % 2 == 0;
    const Middle score = middle_of(counts, n);
    const double upper = static_cast<double>(score.upper + base) / 2;
    const double lower = static_cast<double>(score.lower + base) / 2;
    const double median = even ? lower / 2 + upper / 2 : upper;

    // |v / 2 - median| is |2v - 4 median| / 4, counted by value.
    const std::int64_t four_median = even ? score.lower + score.upper + 2 * base : 2 * (score.upper + base);
    std::vector<std::uint32_t> deviation_counts(2 * range + 1);
    for (std::size_t k = 0; k < range; ++k) {
        const std::int64_t twice = 2 * (static_cast<std::int64_t>(k) + base);
        deviation_counts[static_cast<std::size_t>(std::abs(twice - four_median))] += counts[k];
    }
    const Middle deviation = middle_of(deviation_counts, n);
    const double upper_d = static_cast<double>(deviation.upper) / 4;
    const double lower_d = static_cast<double>(deviation.lower) / 4;
    return HalvedSpread{median, even ? lower_d / 2 + upper_d / 2 : upper_d};
}

}  // namespace stats
