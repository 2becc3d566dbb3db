#include "page/chart_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "page/chart_layout.h"
#include "page/clocks.h"
#include "page/format.h"
#include "page/page_assets.h"
#include "page/page_context.h"
#include "page/pixel_text.h"
#include "page/score_text.h"
#include "page/verdict_text.h"
#include "pool/worker_pool.h"
#include "stats/rolling_mean.h"
#include "stats/stability.h"

namespace page {
namespace {

constexpr std::string_view series_name = "R15循环跑分成绩";
constexpr std::string_view x_name = "循环次数";
constexpr std::string_view y_name = "得分";
constexpr std::string_view max_name = "最大值";
constexpr std::string_view min_name = "最小值";
constexpr std::string_view mean_name = "平均值";
constexpr std::string_view background = "#9AC0CD";
constexpr std::string_view series_colour = "#b3261e";
const std::string bound_text = format_number(score_bound);
const std::string clip_note = "超出 " + bound_text + "，截于顶边";
constexpr std::string_view rolling_colour = "#ffd43b";
constexpr std::string_view outlier_colour = "#e8590c";

// Shortest text that reads back as the same double: JSON and JS agree.
std::string json_number(double v) {
    if (!std::isfinite(v)) return "null";
    std::array<char, 64> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v + 0.0);
    return ec == std::errc() ? std::string(buffer.data(), ptr) : std::string("null");
}

constexpr double label_size = 13;
constexpr double box_height = 24;

std::string mean_text(const ChartLayout& c) { return std::string(mean_name) + " " + format_number(c.stats.mean, 2); }

// What the labels must leave free above the plot: the legend and the
// vertical axis's name.
std::vector<Box> fixed_boxes(const ChartLayout& c) {
    const double w = 36 + text_width(series_name, 14);
    const double total = w + (c.clipped.empty() ? 0 : 30 + 16 + text_width(clip_note, 14));
    const double name_w = text_width(y_name, 15);
    return {{(Frame::width - total) / 2, 8, total, 24},
            {Frame::left - name_w / 2 - 2, Frame::top - 38, name_w + 4, 22}};
}

// Where the labels of the highest and lowest score and of the average go:
// clear of each other and of the line. None without scores.
std::vector<Box> label_boxes(const ChartLayout& c) {
    if (!c.max || !c.min || !c.mean_py) return {};
    const auto width_of = [](std::string_view name, double v) {
        return text_width(name, label_size) + text_width(" ", label_size) + text_width(format_number(v), label_size) +
               16;
    };
    // Where the series crowds the line, its label goes to the right of the
    // legend, with a piece of dashed line to say what it names.
    const double mean_w = text_width(mean_text(c), label_size) + 12;
    const std::array<LabelRequest, 3> requests = {
        LabelRequest{false, c.max->at.px, c.max->at.py, width_of(max_name, c.max->value), box_height, true,
                     std::nullopt},
        LabelRequest{false, c.min->at.px, c.min->at.py, width_of(min_name, c.min->value), box_height, false,
                     std::nullopt},
        LabelRequest{true, Frame::right, *c.mean_py, mean_w, 22, true,
                     Box{Frame::right - mean_w - 28, 8, mean_w + 28, 22}},
    };
    return place_labels(Frame::width, Frame::height, {Frame::left, Frame::top - 26, Frame::right, Frame::bottom},
                        c.line, fixed_boxes(c), requests);
}

// The rolling mean's path through the line's runs, broken where it is not
// defined. The mean is smooth, so at a long series most of its points fall
// on the one before them or on a level stretch once rounded to the drawing's
// grid; those are left out, which draws the same line in far fewer bytes.
std::string rolling_path(const ChartLayout& c, std::span<const double> mean) {
    struct Point {
        std::int64_t x, y;  // in tenths of a pixel, as written

        bool operator==(const Point&) const = default;
    };
    std::string d;
    std::vector<Point> piece;
    const auto flush = [&] {
        for (std::size_t k = 0; k < piece.size(); ++k) {
            d += k == 0 ? 'M' : ' ';
            append_tenths(d, piece[k].x);
            d += ' ';
            append_tenths(d, piece[k].y);
        }
        piece.clear();
    };
    for (const std::size_t i : c.runs) {
        if (std::isnan(mean[i])) {
            flush();
            continue;
        }
        const Point p{pixel_tenths(to_px(c.x, static_cast<double>(i))), pixel_tenths(to_py(c.y, mean[i]))};
        const std::size_t n = piece.size();
        if (n > 0 && piece[n - 1] == p) continue;
        if (n > 1 && piece[n - 1].y == p.y && piece[n - 2].y == p.y) {
            piece[n - 1] = p;  // the middle of a level stretch
        } else {
            piece.push_back(p);
        }
    }
    flush();
    return d;
}

// The line's path, made where its points are still in the cache.
std::string series_path(const ChartLayout& c) {
    std::string d;
    for (std::size_t i = 0; i < c.line.size(); ++i) {
        d += i == 0 ? 'M' : ' ';
        append_pixel(d, c.line[i].px);
        d += ' ';
        append_pixel(d, c.line[i].py);
    }
    if (c.line.size() == 1) d += "h0";  // a lone point still shows as a dot
    return d;
}

// What the page holds that takes time in step with the number of scores.
struct Figures {
    ChartLayout layout;
    std::vector<Box> labels;  // from label_boxes()
    stats::Stability stability;
    std::string series_d;   // the line's path, from series_path()
    std::string rolling_d;  // the rolling mean's path; empty where none is drawn
    std::string score_text;
    std::string marks;
};

// Parts that others wait for, counted down as they end. A mutex and a
// condition variable, not an atomic's wait: built by MinGW-w64's GCC 12,
// whose atomic waits stand on a spin and a shared table of condition
// variables, the parts hung under load in the Windows tests.
class PartsLeft {
public:
    explicit PartsLeft(std::size_t count) : left_(count) {}

    void wait() {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return left_ == 0; });
    }

    // Counts one part down as it ends, however it ends, so that nobody
    // waits for it in vain (a failure comes back from run() all the same).
    class Ending {
    public:
        explicit Ending(PartsLeft& parts) : parts_(parts) {}
        Ending(const Ending&) = delete;
        Ending& operator=(const Ending&) = delete;
        ~Ending() {
            {
                const std::lock_guard lock(parts_.mutex_);
                --parts_.left_;
            }
            parts_.ended_.notify_all();
        }

    private:
        PartsLeft& parts_;
    };

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    std::size_t left_;
};

// The rolling mean, worked out in parts side by side where it is drawn.
class RollingMean {
public:
    static constexpr std::size_t parts = 4;

    explicit RollingMean(std::size_t nums) : nums_(nums), window_(stats::rolling_window(nums)) {}

    // Part `k` of the mean for the outlier fences of `s`.
    void work_out(std::span<const double> data, const stats::Stability& s, std::size_t k) {
        if (!drawn(s)) return;
        const std::size_t blocks = (nums_ + window_ - 1) / window_;
        const std::size_t per_part = (blocks + parts - 1) / parts;
        const std::size_t first = std::min(nums_, k * per_part * window_);
        const std::size_t last = std::min(nums_, (k + 1) * per_part * window_);
        if (first < last) stats::rolling_mean_part(data, window_, *s.low, *s.high, first, last, {mean_.get(), nums_});
    }
    bool drawn(const stats::Stability& s) const { return window_ > 0 && s.low && s.high; }
    std::span<const double> mean() const { return {mean_.get(), nums_}; }

private:
    std::size_t nums_;
    std::size_t window_;
    // Left unset: each part writes its own runs, all of them.
    std::unique_ptr<double[]> mean_{window_ > 0 ? new double[nums_] : nullptr};  // NOLINT(modernize-avoid-c-arrays)
};

// On the pool side by side for a long series; a short one isn't worth
// waking threads for. The parts are handed out in order and a part waits
// only for parts before it, which are under way or done: so the figures
// come whatever the number of threads. The robust figures come first, as
// the longest chain starts from them.
Figures work_out(std::span<const double> data, pool::WorkerPool& pool) {
    constexpr std::size_t shared_from = 4096;
    Figures f;
    stats::Reading all;  // apart from f.stability, which part 0 makes whole
    std::optional<stats::Reading> without_outliers;
    RollingMean rolling(data.size());
    PartsLeft robust(1);
    PartsLeft layout(1);
    PartsLeft rolling_parts(RollingMean::parts);
    constexpr std::size_t first_rolling = 4;
    const auto part = [&](std::size_t i) {
        if (i == 0) {
            {
                const PartsLeft::Ending ending(robust);
                f.stability = stats::assess_robust(data);
            }
            without_outliers = stats::read_without_outliers(data, f.stability);
        } else if (i == 1) {
            {
                const PartsLeft::Ending ending(layout);
                f.layout = lay_out(data);
            }
            f.series_d = series_path(f.layout);
            f.labels = label_boxes(f.layout);
        } else if (i == 2) {
            all = stats::read_all(data);
        } else if (i == 3) {
            append_score_text(f.score_text, f.marks, data);
        } else if (i < first_rolling + RollingMean::parts) {
            const PartsLeft::Ending ending(rolling_parts);
            robust.wait();
            rolling.work_out(data, f.stability, i - first_rolling);
        } else {
            rolling_parts.wait();
            layout.wait();
            if (rolling.drawn(f.stability)) f.rolling_d = rolling_path(f.layout, rolling.mean());
        }
    };
    constexpr std::size_t parts = first_rolling + RollingMean::parts + 1;
    if (data.size() >= shared_from) {
        pool.run(parts, part);
    } else {
        for (std::size_t i = 0; i < parts; ++i) part(i);
    }
    f.stability.all = all;
    f.stability.without_outliers = without_outliers;
    return f;
}

class Page {
public:
    // Room for the script and style, about 40 KB of markup, and the scores'
    // text at under two bytes a score: the page is written without moving.
    explicit Page(std::size_t nums) { out_.reserve(page_script().size() + page_style().size() + 40'000 + nums * 2); }

    Page& raw(std::string_view s) {
        out_.append(s);
        return *this;
    }
    Page& text(std::string_view s) {
        append_html_escaped(out_, s);
        return *this;
    }
    // A pixel coordinate. Layout keeps them finite; a NaN would come out as 0.
    Page& num(double v) {
        append_pixel(out_, v);
        return *this;
    }
    std::string take() { return std::move(out_); }
    std::string& out() { return out_; }

    void head();
    void svg(const Figures& f);
    void fitted_view();
    void trend(const ChartLayout& c, const std::string& d, const stats::Stability& s);
    void data(const Figures& f);
    void script();

private:
    void axes(const ChartLayout& c);
    void legend(const ChartLayout& c);
    void series(const ChartLayout& c, const std::string& d);
    void marks(const ChartLayout& c, const std::vector<Box>& boxes);
    void mark_label(const Mark& m, std::string_view name, const Box& b, std::string_view fill);
    void label(double x, double y, std::string_view anchor, std::string_view s, std::string_view cls);

    std::string out_;
};

void Page::head() {
    raw("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n");
    // Images only for the saved picture, drawn from the page's own SVG.
    raw("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data: blob:\">\n");
    raw("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>R15曲线图</title>\n");
    raw("<style>\n").raw(page_style()).raw("</style>\n</head>\n<body>\n");
}

void Page::label(double x, double y, std::string_view anchor, std::string_view s, std::string_view cls) {
    raw("<text class=\"").raw(cls).raw("\" x=\"").num(x).raw("\" y=\"").num(y).raw("\" text-anchor=\"");
    raw(anchor).raw("\">").text(s).raw("</text>\n");
}

void Page::axes(const ChartLayout& c) {
    raw("<g stroke=\"#ffffff\" stroke-opacity=\".6\" stroke-width=\"1\">\n");
    for (const double t : c.y.ticks) {
        const double y = to_py(c.y, t);
        raw("<line x1=\"").num(Frame::left).raw("\" x2=\"").num(Frame::right).raw("\" y1=\"").num(y);
        raw("\" y2=\"").num(y).raw("\"/>\n");
    }
    raw("</g>\n<g stroke=\"#2b3a42\" stroke-width=\"1.5\">\n");
    raw("<line x1=\"").num(Frame::left).raw("\" x2=\"").num(Frame::left).raw("\" y1=\"").num(Frame::top);
    raw("\" y2=\"").num(Frame::bottom).raw("\"/>\n");
    raw("<line x1=\"").num(Frame::left).raw("\" x2=\"").num(Frame::right).raw("\" y1=\"").num(Frame::bottom);
    raw("\" y2=\"").num(Frame::bottom).raw("\"/>\n<path d=\"");
    for (const double t : c.y.ticks) raw("M").num(Frame::left - 5).raw(" ").num(to_py(c.y, t)).raw("h5");
    for (const double t : c.x.ticks) raw("M").num(to_px(c.x, t)).raw(" ").num(Frame::bottom).raw("v5");
    raw("\"/>\n</g>\n");
    const std::vector<std::string> y_texts = format_alike(c.y.ticks);
    const std::vector<std::string> x_texts = format_alike(c.x.ticks);
    for (std::size_t k = 0; k < c.y.ticks.size(); ++k)
        label(Frame::left - 9, to_py(c.y, c.y.ticks[k]) + 4.5, "end", y_texts[k], "tick");
    for (std::size_t k = 0; k < c.x.ticks.size(); ++k)
        label(to_px(c.x, c.x.ticks[k]), Frame::bottom + 22, "middle", x_texts[k], "tick");
    label(Frame::left, Frame::top - 22, "middle", y_name, "name");
    label((Frame::left + Frame::right) / 2, Frame::bottom + 52, "middle", x_name, "name");
}

void Page::legend(const ChartLayout& c) {
    const double w = 36 + text_width(series_name, 14);
    const double total = w + (c.clipped.empty() ? 0 : 30 + 16 + text_width(clip_note, 14));
    const double x = (Frame::width - total) / 2;
    raw("<g class=\"legend\">\n<path stroke=\"").raw(series_colour).raw(R"(" stroke-width="5" d="M)").num(x);
    raw(" 22h28\"/>\n<circle cx=\"").num(x + 14).raw(R"(" cy="22" r="4" fill="#fff" stroke=")");
    raw(series_colour).raw("\" stroke-width=\"2\"/>\n");
    label(x + 36, 27, "start", series_name, "legend");
    if (!c.clipped.empty()) {
        const double cx = x + w + 30;
        raw(R"(<path class="clip-mark" fill="#ffb300" stroke="#5d4037" d="M)").num(cx).raw(" 16l6 11h-12z\"/>\n");
        label(cx + 12, 27, "start", clip_note, "legend");
    }
    raw("</g>\n");
}

void Page::series(const ChartLayout& c, const std::string& d) {
    if (c.line.empty()) return;
    raw(R"(<path class="series" fill="none" stroke=")").raw(series_colour);
    raw(R"(" stroke-width="5" stroke-linejoin="round" stroke-linecap="round" d=")").raw(d).raw("\"/>\n");
    if (c.symbols) {
        raw(R"(<g class="symbols" fill="#fff" stroke=")").raw(series_colour).raw("\" stroke-width=\"2\">\n");
        for (const Point& p : c.line) raw("<circle cx=\"").num(p.px).raw("\" cy=\"").num(p.py).raw("\" r=\"4\"/>\n");
        raw("</g>\n");
    }
    if (!c.clipped.empty()) {
        raw(R"(<path class="clip-mark" fill="#ffb300" stroke="#5d4037" stroke-width="1" d=")");
        for (const double x : c.clipped) raw("M").num(x).raw(" ").num(Frame::top - 13).raw("l6 11h-12z");
        raw("\"/>\n");
    }
}

void Page::mark_label(const Mark& m, std::string_view name, const Box& b, std::string_view fill) {
    const std::string s = std::string(name) + " " + format_number(m.value);
    const bool above = b.y < m.at.py;
    const double tip_y = above ? b.y + b.h : b.y;
    const double point_x = std::clamp(m.at.px, b.x + 6, b.x + b.w - 6);
    raw(R"(<g class="mark" data-kind=")").raw(name == max_name ? "max" : "min").raw("\" data-index=\"");
    raw(std::to_string(m.index)).raw("\" fill=\"").raw(fill);
    raw("\">\n<path d=\"M").num(m.at.px).raw(" ").num(m.at.py).raw("L").num(point_x - 5).raw(" ").num(tip_y);
    raw("h10z\"/>\n<rect x=\"").num(b.x).raw("\" y=\"").num(b.y).raw("\" width=\"").num(b.w).raw("\" height=\"");
    num(b.h).raw("\" rx=\"4\"/>\n<circle cx=\"").num(m.at.px).raw("\" cy=\"").num(m.at.py);
    raw("\" r=\"6\" stroke=\"#fff\" stroke-width=\"2\"/>\n");
    label(b.x + b.w / 2, b.y + 16.5, "middle", s, "");
    raw("</g>\n");
}

void Page::marks(const ChartLayout& c, const std::vector<Box>& boxes) {
    if (boxes.empty()) return;
    const double mean_y = *c.mean_py;
    const Box& m = boxes[2];
    raw("<g class=\"mark-line\" data-kind=\"average\">\n<line x1=\"").num(Frame::left).raw("\" x2=\"");
    num(Frame::right).raw("\" y1=\"").num(mean_y).raw("\" y2=\"").num(mean_y);
    raw("\" stroke=\"#263238\" stroke-width=\"2\" stroke-dasharray=\"10 6\"/>\n");
    raw("<rect x=\"").num(m.x).raw("\" y=\"").num(m.y).raw("\" width=\"").num(m.w);
    raw("\" height=\"").num(m.h).raw("\" rx=\"3\" fill=\"#fff\" fill-opacity=\".85\"/>\n");
    if (m.y + m.h <= Frame::top) {
        raw("<path d=\"M").num(m.x + 6).raw(" ").num(m.y + m.h / 2);
        raw("h20\" stroke=\"#263238\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>\n");
    }
    label(m.x + m.w - 6, m.y + 15.5, "end", mean_text(c), "mark-value");
    raw("</g>\n");
    mark_label(*c.max, max_name, boxes[0], series_colour);
    mark_label(*c.min, min_name, boxes[1], "#1d4e89");
}

// The rolling mean as a thin line over the series and a ring at each listed
// outlier.
void Page::trend(const ChartLayout& c, const std::string& d, const stats::Stability& s) {
    if (!d.empty()) {
        raw(R"(<path class="rolling" fill="none" stroke="#3b2f00" stroke-opacity=".55" stroke-width="4.5" )");
        raw(R"(stroke-linejoin="round" d=")").raw(d).raw("\"/>\n");
        raw(R"(<path class="rolling" fill="none" stroke=")").raw(rolling_colour);
        raw(R"(" stroke-width="2" stroke-linejoin="round" d=")").raw(d).raw("\"/>\n");
    }
    if (s.outliers.empty()) return;
    raw(R"(<g class="outliers" fill="none" stroke=")").raw(outlier_colour).raw("\" stroke-width=\"2.5\">\n");
    for (const stats::Outlier& o : s.outliers) {
        raw("<circle data-index=\"").raw(std::to_string(o.index)).raw("\" cx=\"");
        num(to_px(c.x, static_cast<double>(o.index))).raw("\" cy=\"").num(to_py(c.y, o.score)).raw("\" r=\"8\"/>\n");
    }
    raw("</g>\n");
}

void Page::svg(const Figures& f) {
    const ChartLayout& c = f.layout;
    raw("<figure id=\"r15-figure\">\n<figcaption data-live hidden><b>得分曲线</b><span>纵轴上限 " + bound_text +
        "</span></figcaption>\n");
    raw("<div class=\"plot\">\n<svg id=\"r15-chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ");
    num(Frame::width).raw(" ").num(Frame::height).raw("\" width=\"").num(Frame::width).raw("\" height=\"");
    num(Frame::height).raw(R"(" role="img" tabindex="0" aria-label=")").text(series_name).raw("\">\n");
    raw(R"(<rect class="background" width="100%" height="100%" fill=")").raw(background).raw("\"/>\n");
    axes(c);
    legend(c);
    series(c, f.series_d);
    trend(c, f.rolling_d, f.stability);
    marks(c, f.labels);
    raw("</svg>\n<div id=\"r15-tip\" class=\"tip\" role=\"tooltip\" hidden></div>\n</div>\n</figure>\n");
}

// The second view, drawn by the script: without it the page shows the
// first view alone.
void Page::fitted_view() {
    raw("<figure id=\"r15-fitted-figure\" data-live hidden>\n<figcaption><b>按得分缩放</b>");
    raw("<span>纵轴随得分范围，不是 " + bound_text +
        " 上限；拖动或双指缩放，双击复原</span><span id=\"r15-range\"></span>");
    raw("<button id=\"r15-reset\" type=\"button\" disabled>复原</button></figcaption>\n<div class=\"plot\">\n");
    raw(R"(<svg id="r15-fitted" xmlns="http://www.w3.org/2000/svg" role="img" tabindex="0" aria-label=")");
    raw("按得分缩放：").text(series_name).raw("\"></svg>\n");
    raw("<div id=\"r15-fitted-tip\" class=\"tip\" role=\"tooltip\" hidden></div>\n</div>\n</figure>\n</div>\n");
}

void Page::data(const Figures& f) {
    const ChartLayout& c = f.layout;
    raw(R"(<script type="application/json" id="r15-data">{"line":{"backgroundColor":)");
    append_json_string(out_, background);
    raw(R"(,"tooltip":{"show":true},"xAxis":{"type":"value","name":)");
    append_json_string(out_, x_name);
    raw(R"(},"yAxis":{"type":"value","name":)");
    append_json_string(out_, y_name);
    raw(R"(,"max":")" + bound_text + R"("},"series":[{"type":"line","name":)");
    append_json_string(out_, series_name);
    raw(R"(,"lineStyle":{"width":5},"markPoint":{"data":[{"type":"max","name":)");
    append_json_string(out_, max_name);
    raw(R"(},{"type":"min","name":)");
    append_json_string(out_, min_name);
    raw(R"(}]},"markLine":{"data":[{"type":"average","name":)");
    append_json_string(out_, mean_name);
    raw("}]}}]},\n\"plot\":{\"width\":").num(Frame::width).raw(",\"left\":").num(Frame::left);
    raw(",\"right\":").num(Frame::right).raw(",\"top\":").num(Frame::top).raw(",\"bottom\":").num(Frame::bottom);
    raw(",\"xLower\":").raw(json_number(c.x.lower)).raw(",\"xUpper\":").raw(json_number(c.x.upper));
    raw(",\"yLower\":").raw(json_number(c.y.lower)).raw(",\"yUpper\":").raw(json_number(c.y.upper)).raw("},\n");
    raw("\"nums\":").raw(std::to_string(c.stats.nums)).raw(",\"mean\":").raw(json_number(c.stats.mean));
    if (f.stability.median) raw(",\"median\":").raw(json_number(*f.stability.median));
    raw("}</script>\n");
    // The scores in their own compact text, which the script reads only
    // when it first needs them (as the element's whole text), and the marks
    // it starts reading from. The text comes in parts: a browser adds a long
    // element text to its node a piece at a time, copying all it has so far
    // at each piece, which added some 30-50 ms to a million scores' load.
    constexpr std::size_t part = 65536;
    const std::string_view text = f.score_text;
    raw(R"(<div id="r15-scores" hidden>)");
    for (std::size_t at = 0; at < text.size(); at += part)
        raw(R"(<script type="text/plain">)").raw(text.substr(at, part)).raw("</script>");
    raw("</div>\n<script type=\"application/json\" id=\"r15-score-marks\">").raw(f.marks).raw("</script>\n");
}

void Page::script() { raw("<script>\n").raw(page_script()).raw("</script>\n</body>\n</html>\n"); }

}  // namespace

void append_html_escaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += ch;
        }
    }
}

void append_json_string(std::string& out, std::string_view text) {
    static constexpr std::string_view hex = "0123456789abcdef";
    const auto escape = [&out](unsigned code) {
        out += "\\u00";
        out += hex[(code >> 4) & 0xF];
        out += hex[code & 0xF];
    };
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch == '<' || ch == '>' || ch == '&') {
            escape(ch);  // "</script>" and "<!--" can't form inside the element
        } else if (text.substr(i, 3) == "\u2028" || text.substr(i, 3) == "\u2029") {
            out += text.substr(i, 3) == "\u2028" ? "\\u2028" : "\\u2029";  // line ends to older script parsers
            i += 2;
        } else {
            out += static_cast<char>(ch);
        }
    }
    out += '"';
}

std::string chart_page(std::span<const double> data, pool::WorkerPool& pool, const PageContext& context) {
    const Figures figures = work_out(data, pool);
    Page page(data.size());
    page.head();
    append_context(page.out(), context);
    page.raw("<p id=\"r15-headline\">")
        .text(headline(figures.layout.stats, figures.stability, context.cpu,
                       clock_headline(context.score_clocks, figures.stability.all)));
    page.raw("</p>\n");
    page.raw("<main>\n<div class=\"views\">\n");
    page.svg(figures);
    page.fitted_view();
    append_summary(page.out(), figures.layout.stats, figures.stability, data, context.run_times, context.score_clocks,
                   context.no_run_started);
    page.raw("</main>\n");
    page.data(figures);
    append_clock_data(page.out(), context.score_clocks);
    page.script();
    return page.take();
}

}  // namespace page
