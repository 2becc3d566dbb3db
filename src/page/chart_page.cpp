#include "page/chart_page.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page/chart_settings.h"
#include "page/clocks.h"
#include "page/comparison_data.h"
#include "page/figures.h"
#include "page/format.h"
#include "page/page_assets.h"
#include "page/page_context.h"
#include "page/page_data.h"
#include "page/verdict_text.h"

namespace page {
namespace {

void append_head(std::string& out) {
    out += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Images only for the saved picture, drawn from the page's own SVG.
    out +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data: blob:\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>R15曲线图</title>\n";
    out += "<style>\n";
    out += page_style();
    out += "</style>\n";
    // The views and what acts on them are the script's: without it, the
    // words alone.
    out +=
        "<noscript><style>.views,.actions,.key,.compare label,.compare "
        ".drawn{display:none}</style></noscript>\n</head>\n<body>\n";
}

// The two chart boxes, empty: the style sheet gives them their size, so
// that nothing moves when the script draws into them.
void append_views(std::string& out, std::size_t nums) {
    out += "<noscript><p class=\"note\">曲线图由本页的脚本绘制：允许本页运行脚本后再打开它。</p></noscript>\n";
    out += "<div class=\"views\">\n<figure id=\"r15-figure\">\n<figcaption><b>得分曲线</b><span>纵轴上限 ";
    out += chart::bound_text;
    out += "</span></figcaption>\n<div class=\"plot\">\n";
    out += R"(<svg id="r15-chart" xmlns="http://www.w3.org/2000/svg" role="img" tabindex="0" aria-label=")";
    append_html_escaped(out, chart::series);
    out += "\"></svg>\n<div id=\"r15-tip\" class=\"tip\" role=\"tooltip\" hidden></div>\n</div>\n</figure>\n";
    out += "<figure id=\"r15-fitted-figure\">\n<figcaption><b>按得分缩放</b><span>纵轴随得分范围，不是 ";
    out += chart::bound_text;
    // How to zoom is for the page alone: the PNG leaves the hint out.
    out += " 上限</span><span class=\"hint\">拖动或双指缩放，双击复原</span><span id=\"r15-range\">";
    // The range the script shows before any zoom, so that the caption
    // keeps its lines when it does.
    if (nums > 1) {
        const auto n = static_cast<double>(nums);
        const std::vector<std::string> ends = format_alike(std::vector<double>{1, n, n});
        out += "第 " + ends[0] + "–" + ends[1] + " 次，共 " + ends[2] + " 次";
    }
    out +=
        "</span><button id=\"r15-reset\" type=\"button\" disabled>复原</button></figcaption>\n<div class=\"plot\">\n";
    out += R"(<svg id="r15-fitted" xmlns="http://www.w3.org/2000/svg" role="img" tabindex="0" aria-label=")";
    out += "按得分缩放：";
    append_html_escaped(out, chart::series);
    out += "\"></svg>\n<div id=\"r15-fitted-tip\" class=\"tip\" role=\"tooltip\" hidden></div>\n</div>\n</figure>\n";
    out += "</div>\n";
}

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

std::string chart_page(std::span<const double> data, const PageContext& context) {
    const Figures figures = figures_of(data);
    const std::string line = headline(figures.stats, figures.stability, context.cpu,
                                      clock_headline(context.score_clocks, figures.stability.all));
    std::string out;
    // The script and style, some 10 KB of markup and some 15 bytes a score
    // with its rolling mean: the page is written without moving.
    out.reserve(page_script().size() + page_style().size() + 10'000 + data.size() * 16);
    append_head(out);
    append_context(out, context);
    out += "<p id=\"r15-headline\">";
    append_html_escaped(out, line);
    // The comparison's part, which the script changes on a pick.
    if (const std::string compared = headline_comparison(context.compare); !compared.empty()) {
        out += "<span id=\"r15-headline-compare\">";
        append_html_escaped(out, compared);
        out += "</span>";
    }
    out += "</p>\n";
    append_comparison_section(out, context.compare);
    out += "<main>\n";
    append_views(out, data.size());
    append_summary(out, figures, data, context);
    out += "</main>\n<script type=\"application/json\" id=\"r15-data\">";
    append_page_data(out, data, figures, context, line);
    out += "</script>\n<script>\n";
    out += page_script();
    out += "</script>\n</body>\n</html>\n";
    return out;
}

}  // namespace page
