// Lays out the score chart: statistics, axes, the drawn line and the marks,
// all in pixels of a fixed-size SVG. Pure arithmetic, no text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace page {

// The vertical axis ends here whatever the scores are.
inline constexpr double score_bound = 2500;

// The SVG and its plot area, in pixels.
struct Frame {
    static constexpr double width = 960;
    static constexpr double height = 540;
    static constexpr double left = 100;
    static constexpr double top = 64;
    static constexpr double right = 936;
    static constexpr double bottom = 470;
    static constexpr double plot_width = right - left;
    static constexpr double plot_height = bottom - top;
    // Decimation buckets across the plot, some 3.3 pixels wide. With at most
    // four points each the polyline never has more than 1,000 points, and
    // from 2,000 scores up, eight or more in a bucket, it has about that
    // many, so the SVG keeps its size.
    static constexpr std::size_t columns = 250;
};

// Below this many points per column every point is drawn.
inline constexpr std::size_t decimation_threshold = 2 * Frame::columns;
// Point symbols are drawn only while neighbours are at least this far apart.
inline constexpr double symbol_spacing = 10;

struct Stats {
    std::size_t nums = 0;
    double mean = 0;
    double stddev = 0;          // population standard deviation
    std::size_t max_index = 0;  // first run with the highest score
    std::size_t min_index = 0;  // first run with the lowest score
    double max = 0;
    double min = 0;
    // Relative values in percent; empty where the base is zero.
    std::optional<double> variation;
    std::optional<double> change;  // first to last score
};

// Never overflows: the sums run over scores scaled by a power of two so
// that even +-1e308 stay finite. All members are finite.
Stats summarize(std::span<const double> data);

struct Axis {
    double lower = 0;
    double upper = 0;
    std::vector<double> ticks;  // values, ascending, all within [lower, upper]
};

// span / count, rounded to 1, 2, 2.5 or 5 times a power of ten, at least 1
// (scores and runs are whole numbers, so are the ticks).
double nice_step(double span, double count);

// 0 ... nums - 1 with whole-number ticks; a lone run stands in the middle
// of -1 ... 1 with only its own tick, an empty list gets 0 ... 1.
Axis run_axis(std::size_t nums);
// Upper bound score_bound; the lower bound is a tick below the lowest score
// (0 when there is none, or when even the lowest is above the bound).
Axis score_axis(std::span<const double> data);

struct Point {
    double px;
    double py;
};

struct Mark {
    std::size_t index;  // run, from 0
    double value;       // the true score, even when clipped
    Point at;           // where it stands in the plot
};

struct ChartLayout {
    Stats stats;
    Axis x;
    Axis y;
    std::vector<Point> line;        // the polyline, decimated where needed
    std::vector<std::size_t> runs;  // the run each point of `line` stands for
    bool symbols = false;           // draw a symbol at every point of `line`
    std::vector<double> clipped;    // px of clipped runs, one per column at most
    std::optional<Mark> max;        // absent for an empty list
    std::optional<Mark> min;
    std::optional<double> mean_py;  // the average line, kept within the plot
};

double to_px(const Axis& x, double run);
// Scores above the axis are held at the top edge.
double to_py(const Axis& y, double score);

// Indices of the runs to draw, in order: all of them up to
// decimation_threshold, else each column's first, last, lowest and highest.
std::vector<std::size_t> decimate(std::span<const double> data, std::size_t columns);

ChartLayout lay_out(std::span<const double> data);

// Label placement, by the same rules as the page's script (both are held to
// tests/page/chart_cases.json).
struct Box {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};
bool overlaps(const Box& a, const Box& b);

struct Bounds {
    double x0, y0, x1, y1;
};

struct LabelRequest {
    bool line = false;  // the average line's label, else a mark's
    double x = 0;       // the mark's point, or the line's height in y
    double y = 0;
    double w = 0;
    double h = 0;
    bool above = true;  // the side it would rather take
    // Where a line's label goes when the line leaves no room (outside the plot).
    std::optional<Box> spare;
};

// One box per request, placed in order, each clear of `taken`, of the boxes
// placed before it and of the polyline `points` where any place is; else the
// place clear of labels that covers the least of the line.
std::vector<Box> place_labels(double width, double height, const Bounds& bounds, std::span<const Point> points,
                              std::span<const Box> taken, std::span<const LabelRequest> labels);

}  // namespace page
