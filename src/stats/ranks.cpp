#include "stats/ranks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace stats {
namespace {

// Wider ranges are selected: counting would walk mostly empty counts.
constexpr double widest_counted = 1 << 16;
// Whole scores this close to 0 and their differences are exact.
constexpr double exact_limit = 0x1p40;

std::optional<Ranked> by_counting(std::span<const double> data, double low, double high, double lo, double hi,
                                  std::size_t k) {
    if (lo != std::trunc(lo) || !(std::fabs(lo) <= exact_limit && std::fabs(hi) <= exact_limit) ||
        !(hi - lo < widest_counted))
        return std::nullopt;
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(hi - lo) + 1);
    for (const double v : data) {
        if (!(v >= low && v <= high)) continue;
        if (v != std::trunc(v)) return std::nullopt;
        ++counts[static_cast<std::size_t>(v - lo)];
    }
    Ranked r;
    std::size_t seen = 0;
    for (std::size_t i = 0; seen < k; ++i) {
        seen += counts[i];
        r.low = lo + static_cast<double>(i);
    }
    seen = 0;
    for (std::size_t i = counts.size(); seen < k; --i) {
        seen += counts[i - 1];
        r.high = lo + static_cast<double>(i - 1);
    }
    return r;
}

Ranked by_selection(std::span<const double> data, double low, double high, std::size_t k) {
    std::vector<double> kept;
    for (const double v : data)
        if (v >= low && v <= high) kept.push_back(v);
    const auto at_low = kept.begin() + static_cast<std::ptrdiff_t>(k - 1);
    const auto at_high = kept.end() - static_cast<std::ptrdiff_t>(k);
    std::nth_element(kept.begin(), at_low, kept.end());
    const double low_score = *at_low;
    // What lies above the k-th lowest holds the k-th highest.
    std::nth_element(std::min(at_low, at_high), at_high, kept.end());
    return {low_score, *at_high};
}

}  // namespace

Ranked kth_from_ends(std::span<const double> data, double low, double high, double lo, double hi, std::size_t k) {
    if (k <= 1) return {lo, hi};
    if (const std::optional<Ranked> counted = by_counting(data, low, high, lo, hi, k)) return *counted;
    return by_selection(data, low, high, k);
}

}  // namespace stats
