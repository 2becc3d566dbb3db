#include "page/chart_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "stats/extremes.h"
#include "stats/scaling.h"
#include "stats/spread.h"

namespace page {
namespace {

std::vector<double> multiples(double lower, double upper, double step) {
    std::vector<double> ticks;
    constexpr int most = 64;  // a guard; nice steps give about ten
    for (double k = std::ceil(lower / step); ticks.size() < most; ++k) {
        const double v = k * step;
        if (v > upper) break;
        if (v >= lower) ticks.push_back(v);
    }
    return ticks;
}

}  // namespace

double nice_step(double span, double count) {
    const double raw = span / count;
    if (!(raw > 1)) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    double nice = 10;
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

Stats summarize(std::span<const double> data) {
    Stats s;
    s.nums = data.size();
    if (data.empty()) return s;
    // The first of equal scores: ties take the first run.
    const stats::Extremes extremes = stats::first_extremes(data);
    s.min_index = extremes.lowest;
    s.max_index = extremes.highest;
    s.min = data[s.min_index];
    s.max = data[s.max_index];

    const stats::Spread spread = stats::spread(data);
    s.mean = spread.mean;
    s.stddev = spread.stddev;
    s.variation = spread.variation;
    // In halves, so that the difference can't overflow.
    s.change = stats::percent(data.back() / 2 - data.front() / 2, data.front() / 2);
    return s;
}

Axis run_axis(std::size_t nums) {
    Axis a;
    if (nums == 1) {
        a.lower = -1;
        a.upper = 1;
        a.ticks = {0};
        return a;
    }
    a.upper = nums > 1 ? static_cast<double>(nums - 1) : 1;
    a.ticks = multiples(0, a.upper, nice_step(a.upper, 10));
    return a;
}

Axis score_axis(std::span<const double> data) {
    Axis a;
    a.upper = score_bound;
    const double lowest = data.empty() ? score_bound : data[stats::first_extremes(data).lowest];
    double step = nice_step(score_bound, 5);
    if (lowest < score_bound) {
        step = nice_step(score_bound - lowest, 5);
        a.lower = std::floor(lowest / step) * step;
        // Keep the lowest point off the bottom edge.
        if (lowest - a.lower < step / 5) a.lower -= step;
        if (lowest >= 0) a.lower = std::max(a.lower, 0.0);
        if (!std::isfinite(a.lower)) a.lower = lowest;
    }
    a.ticks = multiples(a.lower, a.upper, step);
    // The bound itself is always labelled.
    if (!a.ticks.empty() && a.ticks.back() < a.upper && a.upper - a.ticks.back() < step * 0.35) a.ticks.pop_back();
    if (a.ticks.empty() || a.ticks.back() < a.upper) a.ticks.push_back(a.upper);
    return a;
}

double to_px(const Axis& x, double run) {
    return Frame::left + (run - x.lower) / (x.upper - x.lower) * Frame::plot_width;
}

double to_py(const Axis& y, double score) {
    const double v = std::clamp(score, y.lower, y.upper);
    return Frame::bottom - (v - y.lower) / (y.upper - y.lower) * Frame::plot_height;
}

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
        const std::size_t end = (c + 1) * nums / columns;
        if (i == end) continue;
        const stats::Extremes extremes = stats::first_extremes(data.subspan(i, end - i));
        std::array<std::size_t, 4> picks = {i, i + extremes.lowest, i + extremes.highest, end - 1};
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
        if (data[i] > c.y.upper && (c.clipped.empty() || px - c.clipped.back() >= 1)) c.clipped.push_back(px);
    }
    c.runs = kept;
    c.symbols = Frame::plot_width / (c.x.upper - c.x.lower) >= symbol_spacing;

    const auto mark = [&](std::size_t i) {
        return Mark{i, data[i], {to_px(c.x, static_cast<double>(i)), to_py(c.y, data[i])}};
    };
    c.max = mark(c.stats.max_index);
    c.min = mark(c.stats.min_index);
    c.mean_py = to_py(c.y, c.stats.mean);
    return c;
}

bool overlaps(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

namespace {

constexpr double cell = 4;       // the line is remembered in cells of this many pixels
constexpr double mark_gap = 13;  // from a mark's point to its label
constexpr double line_gap = 4;   // from the average line to its label
constexpr double stride = 16;    // how far a label moves along at each try
constexpr double pad = 6;        // half the line's width, a point symbol and a little air
constexpr double farthest = 6;   // strides a mark's label may move from its point
constexpr int far_rows = 4;      // rows out from its point or line a label may go when the near ones are taken

// Cells the polyline passes through, as a summed-area table for counting
// the cells under any box at once.
class Occupancy {
public:
    Occupancy(double width, double height, std::span<const Point> points)
        : cols_(static_cast<std::ptrdiff_t>(std::ceil(width / cell)) + 1),
          rows_(static_cast<std::ptrdiff_t>(std::ceil(height / cell)) + 1),
          sums_(static_cast<std::size_t>((cols_ + 1) * (rows_ + 1))) {
        std::vector<unsigned char> grid(static_cast<std::size_t>(cols_ * rows_));
        // The cell of (x, y), where it lies on the grid: truncation is the
        // floor there, and costs no call where the processor lacks a
        // rounding instruction. (A NaN fails the comparisons.)
        const auto mark = [&](double x, double y) {
            const double c = x / cell;
            const double r = y / cell;
            if (c >= 0 && c < static_cast<double>(cols_) && r >= 0 && r < static_cast<double>(rows_))
                grid[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c)] = 1;
        };
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i];
            const Point b = i + 1 < points.size() ? points[i + 1] : a;
            const double steps = std::ceil(std::max(std::fabs(b.px - a.px), std::fabs(b.py - a.py)) / (cell / 2));
            const auto count = static_cast<long>(steps);
            for (long k = 0; k <= count; ++k) {
                const double t = steps > 0 ? static_cast<double>(k) / steps : 0;
                mark(a.px + (b.px - a.px) * t, a.py + (b.py - a.py) * t);
            }
        }
        for (std::ptrdiff_t r = 0; r < rows_; ++r) {
            unsigned run = 0;
            for (std::ptrdiff_t c = 0; c < cols_; ++c) {
                run += grid[static_cast<std::size_t>(r * cols_ + c)];
                at(r + 1, c + 1) = at(r, c + 1) + run;
            }
        }
    }

    unsigned covered(const Box& b) const {
        const auto index = [](double v) { return static_cast<std::ptrdiff_t>(std::floor(v / cell)); };
        const std::ptrdiff_t c0 = std::max<std::ptrdiff_t>(0, index(b.x - pad));
        const std::ptrdiff_t r0 = std::max<std::ptrdiff_t>(0, index(b.y - pad));
        const std::ptrdiff_t c1 = std::min(cols_, index(b.x + b.w + pad) + 1);
        const std::ptrdiff_t r1 = std::min(rows_, index(b.y + b.h + pad) + 1);
        if (c0 >= c1 || r0 >= r1) return 0;
        return at(r1, c1) - at(r0, c1) - at(r1, c0) + at(r0, c0);
    }

private:
    unsigned& at(std::ptrdiff_t r, std::ptrdiff_t c) { return sums_[static_cast<std::size_t>(r * (cols_ + 1) + c)]; }
    unsigned at(std::ptrdiff_t r, std::ptrdiff_t c) const {
        return sums_[static_cast<std::size_t>(r * (cols_ + 1) + c)];
    }

    std::ptrdiff_t cols_;
    std::ptrdiff_t rows_;
    std::vector<unsigned> sums_;
};

// Where a label may go, best first: beside its point (or at the right end
// of its line) on its side, then on the other side, then further along;
// a mark's label then a row further out, a line's label then its spare
// place outside the plot.
// `far`: only the rows further out, for when the near places are all taken
// by other labels (a series crowded on one edge).
std::vector<Box> candidates(const LabelRequest& label, const Bounds& bounds, bool far = false) {
    std::vector<Box> out;
    const double span = bounds.x1 - bounds.x0;
    const double tries = label.line ? span / stride : std::min(span / stride, farthest);
    const int near_rows = label.line ? 1 : 2;
    for (int r = far ? near_rows : 0; r < (far ? far_rows : near_rows); ++r) {
        const auto row = static_cast<double>(r);
        for (long n = 0; static_cast<double>(n) <= tries; ++n) {
            const auto k = static_cast<double>(n);
            std::array<double, 2> shifts{-k * stride, k * stride};
            std::size_t count = 2;
            if (label.line) {
                shifts = {k * stride, 0};
                count = 1;
            } else if (k == 0) {
                shifts = {0, 0};
                count = 1;
            }
            for (std::size_t s = 0; s < count; ++s) {
                for (const bool above : {label.above, !label.above}) {
                    double x = label.line ? bounds.x1 - label.w - shifts[s] : label.x - label.w / 2 + shifts[s];
                    if (label.line && x < bounds.x0) continue;
                    x = std::max(bounds.x0, std::min(bounds.x1 - label.w, x));
                    const double away = (label.line ? line_gap : mark_gap) + row * (label.h + 4);
                    const double y = above ? label.y - away - label.h : label.y + away;
                    if (y < bounds.y0 || y + label.h > bounds.y1) continue;
                    out.push_back({x, y, label.w, label.h});
                }
            }
        }
    }
    if (label.spare && !far) out.push_back(*label.spare);
    return out;
}

}  // namespace

std::vector<Box> place_labels(double width, double height, const Bounds& bounds, std::span<const Point> points,
                              std::span<const Box> taken, std::span<const LabelRequest> labels) {
    const Occupancy line(width, height, points);
    std::vector<Box> placed(taken.begin(), taken.end());
    std::vector<Box> out;
    // The place clear of the other labels that covers the fewest cells of the line.
    const auto clearest = [&](const std::vector<Box>& boxes) {
        std::optional<Box> best;
        unsigned best_hits = 0;
        for (const Box& box : boxes) {
            if (std::any_of(placed.begin(), placed.end(), [&](const Box& t) { return overlaps(t, box); })) continue;
            const unsigned hits = line.covered(box);
            if (!best || hits < best_hits) {
                best = box;
                best_hits = hits;
                if (hits == 0) break;
            }
        }
        return best;
    };
    for (const LabelRequest& label : labels) {
        const std::vector<Box> all = candidates(label, bounds);
        std::optional<Box> best = clearest(all);
        if (!best) best = clearest(candidates(label, bounds, true));
        // Nowhere clear of the other labels: the first place, as it is.
        if (!best) best = all.empty() ? Box{bounds.x0, bounds.y0, label.w, label.h} : all.front();
        placed.push_back(*best);
        out.push_back(*best);
    }
    return out;
}

}  // namespace page
