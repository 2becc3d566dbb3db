/*
 * Gathers the machine's details, the series record and the caller's notes into one context, builds
 * the page from it and the scores, then saves and opens the result. make_chart returns the page as
 * a string and writes no file; show_chart takes that string, so it comes second.
 */
#include "page/chart_stage.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "page/chart_page.h"
#include "platform/machine_info.h"
#include "platform/platform.h"
#include "report/score_report.h"
#include "text/date_time.h"
#include "text/hint.h"

namespace page {

PageContext page_context(const std::optional<runs::SeriesRecord>& series) {
    PageContext c;
    if (const auto t = platform::local_time()) c.made = text::date_time_text(*t);
    platform::MachineInfo m = platform::machine_info();
    c.cpu = std::move(m.cpu);
    c.processors = m.processors;
    c.os = std::move(m.os);
    // Without a record the clock, run and note fields keep their defaults.
    if (!series) return c;
    c.run_times = series->times;
    if (!series->no_run_started.empty()) c.notes.push_back(series->no_run_started);
    c.score_clocks = series->score_clocks;
    c.score_runs = series->score_runs;
    c.unpaired_scores = series->unpaired_scores;
    // Said once: the rest keep their clocks.
    if (c.unpaired_scores > 0)
        c.notes.push_back("无法确定 " + std::to_string(c.unpaired_scores) + " 个得分是哪次运行写下的，它们没有频率");
    return c;
}

std::string make_chart(const report::ScoreList& list, const std::optional<runs::SeriesRecord>& series,
                       std::vector<std::string> notes, Comparisons compare) {
    // A view into the list's own storage, which must hold at least nums scores; the page is
    // finished before the view ends.
    const std::span<const double> y(list.data.data(), list.nums);
    PageContext context = page_context(series);
    context.notes.insert(context.notes.end(), notes.begin(), notes.end());
    context.compare = std::move(compare);
    return chart_page(y, context);
}

void show_chart(const std::string& page) {
    try {
        platform::write_file_replacing(page_name, page);
    } catch (const platform::FileFailure& failure) {
        // Only a folder standing under the page's name gets this hint; other failures pass on
        // unchanged.
        if (failure.at() != platform::FileKind::directory) throw;
        throw platform::Failure(text::with_hint(
            failure.what(), std::string("请删除名为 ") + page_name + " 的文件夹或给它改名，再启动 r15loop"));
    }
    // The page is already written here, so a failed opening still leaves a file whose full path
    // the message can give.
    try {
        platform::open_document(page_name);
    } catch (const platform::OpenFailure& failure) {
        throw platform::Failure(
            text::with_hint(failure.what(), "请直接用浏览器打开“" + failure.full_path() + "”查看曲线图"));
    }
}

}  // namespace page
