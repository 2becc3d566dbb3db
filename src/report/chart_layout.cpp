/*
 * Turns a series of scores into what a chart needs: statistics, two axes with ticks, and the pixel
 * positions of line and marks. lay_out drives it: it takes the statistics, builds both axes, thins
 * the runs with decimate and maps what is left through to_px and to_py, which need finished axes.
 * The functions share no state, and runs are known by their index in the data throughout. Empty
 * data still gets its axes, but no line or marks.
 */
#include "report/chart_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace report {
namespace {

// 1, 2, 2.5 or 5 times a power of ten, at least 1 (scores and runs are
// whole numbers, so are the ticks).
double nice_step(double span, double count) {
    const double raw = span / count;
    // Written as a negation so that NaN gives 1 too.
    if (!(raw > 1)) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    double nice = 10;
    // A raw step of 60 has magnitude 10 and f 6, past every case, so it becomes 100. 2.5 needs a
    // magnitude of 10 to stay whole: 24 becomes 25, but 2.4 becomes 5.
    if (f <= 1) {
        nice = 1;
    } else if (f <= 2) {
        nice = 2;
    } else if (f <= 2.5 && magnitude >= 10) {
        nice = 2.5;
    } else if (f <= 5) {
        nice = 5;
    }
    return nice * magnitude;
}

std::vector<double> multiples(double lower, double upper, double step) {
    std::vector<double> ticks;
    constexpr int most = 64;  // a guard; nice steps give about ten
    // Each tick is k times the step, not the last tick plus a step, so rounding errors don't add
    // up.
    for (double k = std::ceil(lower / step); ticks.size() < most; ++k) {
        const double v = k * step;
        if (v > upper) break;
        if (v >= lower) ticks.push_back(v);
    }
    return ticks;
}

// Largest magnitude, as the power of two that scales every score below 1;
// never below -1022, so that 2^-shift is itself a double.
int scale_shift(std::span<const double> data) {
    double largest = 0;
    for (const double v : data) largest = std::max(largest, std::fabs(v));
    // For a largest magnitude of 5, ilogb gives 2 and the shift is 3: 5 / 8 = 0.625.
    return largest == 0 ? 0 : std::max(std::ilogb(largest) + 1, -1022);
}

std::optional<double> percent(double part, double whole) {
    if (whole == 0) return std::nullopt;
    // Dividing by the magnitude keeps the sign of the part: from -50 to -25 is a change of +50, a
    // rise.
    const double p = part / std::fabs(whole) * 100;
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

}  // namespace

Stats summarize(std::span<const double> data) {
    Stats s;
    s.nums = data.size();
    if (data.empty()) return s;
    // Both give the first of equal scores: ties take the first run.
    s.min_index = static_cast<std::size_t>(std::min_element(data.begin(), data.end()) - data.begin());
    s.max_index = static_cast<std::size_t>(std::max_element(data.begin(), data.end()) - data.begin());
    s.min = data[s.min_index];
    s.max = data[s.max_index];

    // Sums and squares are taken of scaled scores, as those of very large ones would overflow.
    const int shift = scale_shift(data);
    // Multiplying by a power of two rounds as ldexp does, and costs less.
    const double factor = std::ldexp(1.0, -shift);
    const auto scaled = [factor](double v) { return v * factor; };
    const auto n = static_cast<double>(data.size());
    double sum = 0;
    for (const double v : data) sum += scaled(v);
    const double mean = sum / n;
    double squares = 0;
    for (const double v : data) squares += (scaled(v) - mean) * (scaled(v) - mean);
    const double deviation = std::sqrt(squares / n);

    // In exact arithmetic both lie within the data's range; rounding must
    // not push them out of it (or past the largest double).
    s.mean = std::clamp(std::ldexp(mean, shift), s.min, s.max);
    s.stddev = std::min(std::ldexp(deviation, shift), std::max(std::fabs(s.min), std::fabs(s.max)));
    // Both percentages are ratios, so the scale cancels out and needs no undoing.
    s.variation = percent(deviation, mean);
    s.change = percent(scaled(data.back()) - scaled(data.front()), scaled(data.front()));
    return s;
}

Axis run_axis(std::size_t nums) {
    Axis a;
    // With one run or none the axis still spans 0 to 1, as to_px divides by its length.
    a.upper = nums > 1 ? static_cast<double>(nums - 1) : 1;
    a.ticks = multiples(0, a.upper, nice_step(a.upper, 10));
    return a;
}

Axis score_axis(std::span<const double> data) {
    Axis a;
    a.upper = score_bound;
    const double lowest = data.empty() ? score_bound : *std::min_element(data.begin(), data.end());
    double step = nice_step(score_bound, 5);
    if (lowest < score_bound) {
        step = nice_step(score_bound - lowest, 5);
        // With step 100, a lowest score of 310 gives 300; that is only 10 below it, less than 20,
        // so the axis starts at 200.
        a.lower = std::floor(lowest / step) * step;
        // Keep the lowest point off the bottom edge.
        if (lowest - a.lower < step / 5) a.lower -= step;
        if (lowest >= 0) a.lower = std::max(a.lower, 0.0);
        // Near the lowest double, rounding down to a step can overflow to minus infinity.
        if (!std::isfinite(a.lower)) a.lower = lowest;
    }
    // A last tick closer than 0.35 steps to the bound makes way for the bound's own tick.
    a.ticks = multiples(a.lower, a.upper, step);
    // The bound itself is always labelled.
    if (!a.ticks.empty() && a.ticks.back() < a.upper && a.upper - a.ticks.back() < step * 0.35) a.ticks.pop_back();
    if (a.ticks.empty() || a.ticks.back() < a.upper) a.ticks.push_back(a.upper);
    return a;
}

double to_px(const Axis& x, double run) {
    return Frame::left + (run - x.lower) / (x.upper - x.lower) * Frame::plot_width;
}

// Pixels count downwards, hence the subtraction from the bottom. A score outside the axis lands on
// its edge.
double to_py(const Axis& y, double score) {
    const double v = std::clamp(score, y.lower, y.upper);
    return Frame::bottom - (v - y.lower) / (y.upper - y.lower) * Frame::plot_height;
}

// Keeps the first, lowest, highest and last run of each column, so peaks and dips survive the
// thinning and the line still joins up between columns.
std::vector<std::size_t> decimate(std::span<const double> data, std::size_t columns) {
    const std::size_t nums = data.size();
    std::vector<std::size_t> kept;
    if (nums <= 2 * columns) {
        kept.resize(nums);
        for (std::size_t i = 0; i < nums; ++i) kept[i] = i;
        return kept;
    }
    kept.reserve(4 * columns);
    std::size_t i = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        // Multiplying before dividing spreads the remainder, and the last end is exactly nums: 10
        // runs in 4 columns end at 2, 5, 7 and 10.
        const std::size_t end = (c + 1) * nums / columns;
        if (i == end) continue;
        const auto first = data.begin() + static_cast<std::ptrdiff_t>(i);
        const auto last = data.begin() + static_cast<std::ptrdiff_t>(end);
        std::array<std::size_t, 4> picks = {i, static_cast<std::size_t>(std::min_element(first, last) - data.begin()),
                                            static_cast<std::size_t>(std::max_element(first, last) - data.begin()),
                                            end - 1};
        // Sorting restores run order and puts equal picks side by side, where the check against
        // the last one kept drops them.
        std::sort(picks.begin(), picks.end());
        for (const std::size_t p : picks)
            if (kept.empty() || kept.back() != p) kept.push_back(p);
        i = end;
    }
    return kept;
}

ChartLayout lay_out(std::span<const double> data) {
    ChartLayout c;
    c.stats = summarize(data);
    c.x = run_axis(data.size());
    c.y = score_axis(data);
    if (data.empty()) return c;

    const std::vector<std::size_t> kept = decimate(data, Frame::columns);
    c.line.reserve(kept.size());
    for (const std::size_t i : kept) {
        const double px = to_px(c.x, static_cast<double>(i));
        c.line.push_back({px, to_py(c.y, data[i])});
        // Tests the score itself, since its pixel position is already clamped. Positions rise
        // along the line, so comparing with the last one is enough to keep these a pixel apart.
        if (data[i] > c.y.upper && (c.clipped.empty() || px - c.clipped.back() >= 1)) c.clipped.push_back(px);
    }
    // The left side is the distance in pixels between neighbouring runs.
    c.symbols = Frame::plot_width / (c.x.upper - c.x.lower) >= symbol_spacing;

    // A mark carries the true score even where its point is clamped to the axis.
    const auto mark = [&](std::size_t i) {
        return Mark{i, data[i], {to_px(c.x, static_cast<double>(i)), to_py(c.y, data[i])}};
    };
    c.max = mark(c.stats.max_index);
    c.min = mark(c.stats.min_index);
    c.mean_py = to_py(c.y, c.stats.mean);
    return c;
}

}  // namespace report
