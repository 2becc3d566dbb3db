/*
 * Builds the page's header line and the summary beside the charts as HTML. append_summary writes
 * the notes, then a row for each figure, then the outlier buttons and the export buttons; without
 * scores it stops after two rows. A figure that can't be worked out usually keeps its row, with a
 * dash or "未知" and the reason in place of a reading. Rows escapes terms, notes and hints but takes
 * a value as finished markup, so escaping inside a value is up to the caller.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "page/chart_page.h"
#include "page/chart_settings.h"
#include "page/clocks.h"
#include "page/format.h"
#include "page/page_context.h"
#include "page/verdict_text.h"
#include "platform/clock_sampler.h"

namespace page {
namespace {

std::string escaped(std::string_view s) {
    std::string out;
    append_html_escaped(out, s);
    return out;
}

// Appends to the caller's string, which must outlive it. The surrounding dl element is not its
// concern: append_summary opens it before the first row and closes it after the last.
class Rows {
public:
    explicit Rows(std::string& out) : out_(out) {}
    // `value` is markup; `note` a short line under it, `hint` the title on hover.
    void add(std::string_view term, const std::string& value, std::string_view note, std::string_view hint,
             std::string_view id = {}) {
        // The hint is put on both the term and the value, so it shows when hovering over either.
        out_ += "<dt title=\"" + escaped(hint) + "\">" + escaped(term) + "</dt><dd";
        if (!id.empty()) out_ += " id=\"" + std::string(id) + "\"";
        out_ += R"( title=")" + escaped(hint) + R"("><span class="v">)" + value + "</span>";
        if (!note.empty()) out_ += "<small>" + escaped(note) + "</small>";
        out_ += "</dd>\n";
    }

private:
    std::string& out_;
};

// The runs read together, so numbered alike: "第 6,590 次" beside "第 18,455 次".
void outlier_list(std::string& out, const stats::Stability& s) {
    std::vector<double> runs;
    // Readers count runs from 1 while data-index below keeps the index from 0: index 0 is shown as
    // "第 1 次". The numbers are formatted in one go, in the order of s.outliers, so the loop can
    // use one position for both.
    for (const stats::Outlier& o : s.outliers) runs.push_back(static_cast<double>(o.index) + 1);
    const std::vector<std::string> numbers = format_alike(runs);
    out += "<ol id=\"r15-outliers\">\n";
    for (std::size_t k = 0; k < s.outliers.size(); ++k) {
        const stats::Outlier& o = s.outliers[k];
        out += R"(<li><button type="button" data-index=")" + std::to_string(o.index) + "\">第 " + numbers[k] + " 次：" +
               escaped(format_number(o.score)) + "</button></li>\n";
    }
    out += "</ol>\n";
}

void stability_row(Rows& rows, const stats::Stability& s) {
    const stats::Reading& all = s.all;
    const std::optional<Badge> b = badge(s, all);
    if (!b) {
        rows.add("稳定性", "—", "至少要有两次得分，且最高分大于 0", "两端各去掉 5% 的运行后，最低分除以最高分",
                 "r15-stability");
        return;
    }
    const auto [low, high] = run_texts(all.low_run, all.high_run);
    const std::string cut = format_number(static_cast<double>(all.cut));
    // cut is the rank, from either end, of the two scores divided. At 3 the text names the third
    // lowest and third highest; at 1 those are simply the lowest and highest, so the shorter
    // wording does.
    const std::string decided =
        all.cut > 1 ? "两端各去掉 5%：第 " + cut + " 低的得分（" + low + "）÷ 第 " + cut + " 高的得分（" + high + "）"
                    : "最低分" + low + " ÷ 最高分" + high;
    // The pass mark is mentioned only when the verdict isn't provisional; with too few runs the
    // warning comes first instead.
    const std::string note =
        s.provisional ? "少于 " + std::to_string(stats::min_runs) + " 次，最高与最低分多半出于偶然；" + decided
                      : decided + "，97% 及以上为通过";
    rows.add("稳定性",
             escaped(stability_text(all.percent)) + " <b class=\"verdict " + std::string(b->tone) + "\">" +
                 std::string(b->word) + "</b>",
             note,
             "两端各去掉 5% 的运行（不足 1 次按 1 次计）后，最低分除以最高分；20 次及以下即最低分 ÷ 最高分；97% "
             "及以上为通过",
             "r15-stability");
}

void early_late_row(Rows& rows, const stats::Reading& r) {
    const std::string hint = "最后 10% 的运行（至少 3 次）的平均分相对最初 10% 的平均分的变化；降温不足时多为负值";
    // Both averages are dereferenced below, so the row gives a reading only when each is known.
    if (!r.early || !r.late) {
        rows.add("前后变化", "—", "少于 " + std::to_string(2 * stats::least_window) + " 次，不作比较", hint,
                 "r15-early-late");
        return;
    }
    const std::string w = format_number(static_cast<double>(r.window));
    rows.add("前后变化", escaped(percent_text(r.early_late, true, change_decimals)),
             "后 " + w + " 次平均 " + format_fixed(*r.late, level_decimals) + " 相对前 " + w + " 次平均 " +
                 format_fixed(*r.early, level_decimals),
             hint, "r15-early-late");
}

void without_outliers_row(Rows& rows, const stats::Stability& s) {
    // Dereferenced without a test: append_summary calls this only when without_outliers is set.
    const stats::Reading& r = *s.without_outliers;
    // Appended piece by piece: a literal put before a temporary string trips
    // GCC 12's -Wrestrict at -O3.
    std::string value = "稳定性 ";
    value += stability_text(r.percent);
    // The badge is judged from the reading without outliers, so it can differ from the one in the
    // stability row. When there is none, the percentage stands alone.
    if (const std::optional<Badge> b = badge(s, r)) {
        value += " ";
        value += b->word;
    }
    if (r.early_late) {
        value += "，前后变化 ";
        value += percent_text(r.early_late, true, change_decimals);
    }
    value += "，趋势 ";
    value += trend_text(r);
    rows.add("不计离群值", escaped(value), "离群的运行不计入", "把离群值放在一边，其余各次的稳定性、前后变化和趋势",
             "r15-without-outliers");
}

// Early against late clock beside the score's change, or why it is unknown.
// Where no score's run is known, the notes say why.
void clock_row(Rows& rows, bool run_mode, const PageContext& context, const stats::Stability& s) {
    const std::span<const runs::ScoreClock> clocks = context.score_clocks;
    const std::string hint = "每次跑分运行时每 " + std::to_string(platform::ClockSampler::interval.count()) +
                             " 毫秒取一次处理器频率，取其平均；比较最初与最后 10% 的运行（至少 3 次），相差 " +
                             format_number(steady_percent) + "% 以内算稳定";
    const bool known =
        std::any_of(clocks.begin(), clocks.end(), [](const runs::ScoreClock& c) { return c.has_value(); });
    if (!known) {
        // run_mode is false when the context holds no run times. An empty reason leaves the small
        // line under the value out.
        const std::string why = !run_mode                      ? "读取已有日志时不知道各次运行的频率"
                                : context.unpaired_scores == 0 ? "本机没有提供处理器频率"
                                                               : "";
        rows.add("频率", "未知", why, hint, "r15-clock");
        return;
    }
    if (s.all.window == 0) {
        // Too few runs to compare early and late: their mean clock still tells.
        const ClockTrend every = clock_trend(clocks, clocks.size());
        // With a window as wide as the whole list, the early part covers every score, so early_mhz
        // serves as the overall mean.
        rows.add("频率", every.early_mhz ? escaped("平均 " + ghz_text(*every.early_mhz)) : "—",
                 "少于 " + std::to_string(2 * stats::least_window) + " 次，不比较前后", hint, "r15-clock");
        return;
    }
    const ClockTrend trend = clock_trend(clocks, s.all.window);
    const std::string text = clock_trend_text(trend);
    // Some run has a clock by now, but perhaps none at the start or the end, and then there is
    // nothing to compare.
    if (text.empty()) {
        rows.add("频率", "—", "最初或最后的运行没有测到频率", hint, "r15-clock");
        return;
    }
    const auto change = trend.change_percent();
    // The note sets the clock's change against the score's, so it needs the score's early-to-late
    // change as well.
    rows.add("频率", escaped(text), s.all.early_late ? clock_reading(*change, *s.all.early_late) : "", hint,
             "r15-clock");
}

}  // namespace

std::string format_duration(double seconds) {
    // Catches NaN and infinities as well as negative times, so the branches below see only finite
    // values from 0 up.
    if (!std::isfinite(seconds) || seconds < 0) return "—";
    // Two decimals below 10 seconds and one from there to a minute, with trailing zeros dropped by
    // format_value.
    if (seconds < 60) return format_value(seconds, seconds < 10 ? 2 : 1) + " 秒";
    // Rounded before it is split, so the carry reaches every unit: 3599.7 becomes 3600 and reads
    // "1 小时 0 分 0 秒", and 3723 reads "1 小时 2 分 3 秒".
    const double whole = std::round(seconds);
    // Keeps the conversion to long long below within range; such times are given in seconds with
    // an exponent.
    if (whole >= 1e15) return format_value(whole) + " 秒";
    const auto total = static_cast<long long>(whole);
    const long long h = total / 3600;
    const long long m = total / 60 % 60;
    const long long sec = total % 60;
    std::string out;
    if (h > 0) out += format_number(static_cast<double>(h)) + " 小时 ";
    out += std::to_string(m) + " 分 " + std::to_string(sec) + " 秒";
    return out;
}

void append_context(std::string& out, const PageContext& c) {
    out += "<header id=\"r15-context\">\n<h1>R15 循环跑分</h1>\n<p>";
    bool first = true;
    // first changes only once something has been written, so a separator stands between two
    // present items and never leads the line, whichever values are unknown.
    const auto item = [&](std::string_view cls, const std::string& text) {
        if (text.empty()) return;
        if (!first) out += "<span class=\"sep\"> · </span>";
        first = false;
        out += "<span class=\"" + std::string(cls) + "\">" + escaped(text) + "</span>";
    };
    // The prefix is added only to a known value; otherwise the text would not be empty and item
    // would print a bare label.
    item("made", c.made.empty() ? "" : "生成于 " + c.made);
    item("cpu", c.cpu.empty() ? "" : "处理器 " + c.cpu);
    item("processors", c.processors == 0 ? "" : std::to_string(c.processors) + " 个逻辑处理器");
    item("os", c.os.empty() ? "" : "系统 " + c.os);
    out += "</p>\n</header>\n";
}

void append_summary(std::string& out, const Figures& f, std::span<const double> data, const PageContext& c) {
    const stats::Summary& st = f.stats;
    const stats::Stability& s = f.stability;
    const std::optional<RunTimes>& run_times = c.run_times;
    out += "<aside id=\"r15-summary\">\n<h2>统计摘要</h2>\n";
    for (const std::string& note : c.notes) out += "<p class=\"note\">" + escaped(note) + "</p>\n";
    out += "<dl>\n";
    Rows rows(out);
    stability_row(rows, s);
    rows.add("运行次数", escaped(format_number(static_cast<double>(st.nums))), "", "结果日志里的得分个数");
    // Closes both open elements itself before returning, so an empty log gets neither outliers nor
    // export buttons. Everything below can count on at least one score.
    if (st.nums == 0) {
        out += "</dl>\n<p>结果日志中没有得分。</p>\n</aside>\n";
        return;
    }
    rows.add("平均值", escaped(format_fixed(st.mean, level_decimals)),
             s.outlier_count > 0 ? "含离群值；典型水平看中位数" : "", "所有得分的算术平均");
    rows.add("中位数", escaped(s.median ? format_fixed(*s.median, level_decimals) : "—"), "",
             "一半得分高于它，一半低于它");
    rows.add("最大值", escaped(format_number(st.max) + "（" + run_text(st.max_index) + "）"), "", "最高的一次得分");
    rows.add("最小值", escaped(format_number(st.min) + "（" + run_text(st.min_index) + "）"), "", "最低的一次得分");
    rows.add("标准差", escaped(format_fixed(st.stddev, level_decimals)), "", "得分离平均值的总体标准差");
    rows.add("绝对中位差", escaped(s.mad ? format_fixed(*s.mad, level_decimals) : "—"), "各次与中位数之差的中位数",
             "MAD：各次得分与中位数之差（取绝对值）的中位数，个别异常的一次几乎不影响它");
    rows.add("变异系数", escaped(percent_text(st.variation, false, stability_decimals)), "", "标准差 ÷ 平均值");
    early_late_row(rows, s.all);
    // The note depends on whether a margin could be worked out; without one the rise or fall can't
    // be told from scatter, and the note says so.
    rows.add(
        "趋势", escaped(trend_text(s.all)),
        s.all.change_margin ? "最小二乘拟合直线从第一次到最后一次的升降 ± 两倍标准误差"
                            : "少于 3 次，升降无从与波动区分",
        "按最小二乘法拟合一条直线，从第一次到最后一次得分升降多少；± 之内包含 0 时，趋势在波动范围内，不算结论；不足 " +
            format_number(stats::negligible_change) + "% 的升降可忽略",
        "r15-trend");
    if (s.without_outliers) without_outliers_row(rows, s);
    if (s.rolling > 0) {
        rows.add(
            "滑动平均",
            "<i class=\"key rolling\"></i>" + escaped("窗口 " + format_number(static_cast<double>(s.rolling)) + " 次"),
            "图中黄线：以每次为中心的平均，不计离群值",
            "以每次运行为中心、约占总次数 5%（至少 5 次）的窗口内得分的平均，离群值不计入");
    } else {
        rows.add("滑动平均", "—", "少于 10 次，不画", "以每次运行为中心的窗口平均；次数太少时不画");
    }
    // Three cases: at least one run timed, which also keeps the average from dividing by zero;
    // times known but no run timed; and no times at all, as for a log read in.
    if (run_times && run_times->timed_runs > 0) {
        const double total = run_times->total_seconds;
        rows.add("运行时间",
                 escaped("共 " + format_duration(total) + "，平均每次 " +
                         format_duration(total / static_cast<double>(run_times->timed_runs))),
                 "只计跑分程序运行的时间", "各次跑分从启动到结束的时间之和，不含等待输入的时间", "r15-run-times");
    } else if (run_times) {
        rows.add("运行时间", "—", "没有一次跑分启动成功", "只计跑分程序运行的时间", "r15-run-times");
    } else {
        rows.add("运行时间", "未知", "读取已有日志时不知道每次运行的时间", "只有本程序运行跑分时才计时",
                 "r15-run-times");
    }
    // The presence of run times is what tells a series run here from a log that was read.
    clock_row(rows, run_times.has_value(), c, s);
    // Strictly above the bound: a score exactly on it isn't counted. The row is left out when
    // there are none.
    const auto over = std::count_if(data.begin(), data.end(), [](double v) { return v > chart::bound; });
    if (over > 0)
        rows.add("超出 " + std::string(chart::bound_text), escaped(format_number(static_cast<double>(over)) + " 次"),
                 "", "截于顶边的次数");
    const std::string count = format_number(static_cast<double>(s.outlier_count)) + " 次";
    // The count covers all outliers while the list may hold fewer. With 40 found and 10 listed,
    // the note says that the 10 most extreme are shown; otherwise it only explains the marks, or
    // stays empty when there are none.
    std::string note = s.outlier_count > s.outliers.size()
                           ? "列出并标出最极端的 " + std::to_string(s.outliers.size()) + " 次，点击在图中查看"
                           : (s.outlier_count > 0 ? "图中橙圈，最极端的在前；点击在图中查看" : "");
    // A cold start is no outlier: said here, where a reader looks for it.
    if (const std::string cold = cold_text(s); !cold.empty())
        note = cold + "，算作正常运行" + (note.empty() ? "" : "；" + note);
    rows.add("离群值", "<i class=\"key outlier\"></i>" + escaped(count), note,
             "与中位数相差超过 3.5 个稳健标准差（绝对中位差 ÷ 0.6745）的运行，即修正 z 分数的绝对值大于 3.5");
    out += "</dl>\n";
    // Written after the dl is closed, because an ordered list can't stand directly among its terms
    // and values.
    if (!s.outliers.empty()) outlier_list(out, s);
    // The script wires these buttons up, so their ids have to stay in step with it.
    out += "<div class=\"actions\">\n<button type=\"button\" id=\"r15-save-png\">保存图片</button>";
    out += "<button type=\"button\" id=\"r15-save-csv\">下载 CSV</button>";
    out += "<button type=\"button\" id=\"r15-copy-headline\">复制摘要</button>";
    out += "<button type=\"button\" id=\"r15-copy\">复制表格</button>";
    out += "<button type=\"button\" id=\"r15-copy-bbcode\">复制 BBCode</button>\n";
    // Starts empty; role="status" lets screen readers announce text that is put here later.
    out += "<span id=\"r15-action-status\" role=\"status\"></span>\n</div>\n";
    out += "<p>“第 n 次”与控制台列表的编号一致，在横轴上位于 n − 1。</p>\n</aside>\n";
}

}  // namespace page
