// This series against an earlier one: by how much the typical score moved,
// and whether that move stands out of the two series' scatter. The shift
// is the Hodges-Lehmann estimate on log scores (the median of every
// pairwise log ratio), so it reads as a ratio and a few wild runs barely
// move it; its 95% interval is the distribution-free one of the rank-sum
// test (exact for small series, the normal approximation beyond). Pure
// arithmetic; every figure is finite or absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace stats {

// Below this many runs on either side the comparison is only indicative,
// as a verdict is provisional.
inline constexpr std::size_t firm_compare_runs = 10;
inline constexpr double compare_confidence = 0.95;

enum class ShiftState {
    none,        // a side without a positive value
    too_few,     // a shift, but too few runs for a 95% interval (3 against 3, say)
    indicative,  // an interval, but fewer than firm_compare_runs on a side
    firm,
};

struct Shift {
    ShiftState state = ShiftState::none;
    std::size_t runs = 0;           // values compared on this side: the positive ones
    std::size_t earlier_runs = 0;   // and on the earlier side
    std::optional<double> percent;  // this against the earlier, in percent
    std::optional<double> low;      // the 95% interval, in percent; absent with too_few
    std::optional<double> high;
    std::optional<double> median;  // of each side's values compared
    std::optional<double> earlier_median;

    // The interval leaves out no change: a real difference.
    bool clear() const { return low && high && (*low > 0 || *high < 0); }
};

// `data` against `earlier`; values that are not positive and finite are
// left out. O((n + m) log(n + m)) time, O(n + m) memory, plus the exact
// rank distribution's O(n m) for small series.
Shift compare_shift(std::span<const double> data, std::span<const double> earlier);

// The same over each side's late window (edge_window of its own length):
// the sustained score.
Shift compare_late(std::span<const double> data, std::span<const double> earlier);

// The interval runs from the k-th smallest pairwise ratio to the k-th
// largest: the largest k whose tail, 2 P(U <= k - 1) of the rank-sum
// statistic U, stays within 5%; 0 where even k = 1 does not (3 against 3).
std::uint64_t interval_rank(std::size_t n, std::size_t m);

}  // namespace stats
