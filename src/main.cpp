// r15loop: runs the R15 benchmark in a loop and shows how its multi-core
// score holds up from run to run.
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/comparison.h"
#include "history/history.h"
#include "history/this_series.h"
#include "page/chart_stage.h"
#include "page/comparison_data.h"
#include "platform/console_progress.h"
#include "platform/machine_info.h"
#include "platform/platform.h"
#include "report/score_report.h"
#include "runs/ask.h"
#include "runs/run_description.h"
#include "runs/run_loop.h"
#include "runs/score_runs.h"
#include "scan/result_log.h"

namespace {

void prepared_log_mode() {
    platform::write_out("请将txt文本文档改名为pyR15 将会自动生成\n");
    const std::string k = runs::ask("输入任意值开始生成");
    (void)k;  // any answer, even an empty one, only means "go on"
}

// Keeps this series beside the log and says how it compares with the last
// one kept, on stderr: stdout carries only the listing. Gives what the
// page compares it with.
page::Comparisons keep_and_compare(const std::string& folder, const report::ScoreList& list,
                                   const std::optional<runs::SeriesRecord>& series) {
    history::KeptSeries now = history::this_series(list.data, series);
    history::History kept = history::keep_and_read(folder, now);
    page::Comparisons compare = page::comparisons_of(std::move(now), std::move(kept));
    if (compare.kept.empty() || compare.now.data.empty()) return compare;
    const page::Compared& last = compare.kept.front();
    platform::flush_out();
    platform::write_err(history::comparison_line(last.comparison, compare.now, last.earlier) + "\n");
    return compare;
}

// True if it ends in a failure all the same: a series in which no run
// started, which has said why.
bool dialogue() {
    platform::write_out("请将此脚本放到R15根目录中\n");
    platform::flush_out();
    platform::claim_working_directory(scan::result_log);
    const std::string folder = platform::current_directory();
    const auto [cmd0, cmd] = runs::build_run_descriptions();
    const std::string choice = runs::ask("输入y开始循环，输入n读取文件");
    std::optional<runs::SeriesRecord> series;  // none for a prepared log
    if (choice == "y") {
        series = runs::run_loop(cmd0, cmd, folder);
    } else {
        if (runs::looks_like_yes(choice)) {
            platform::flush_out();
            platform::write_err(runs::yes_like_note(platform::modified_time(scan::result_log)) + "\n");
        }
        prepared_log_mode();
    }
    platform::write_out("正在生成曲线图\n");
    const report::ScoreList list = report::score_report(folder, series.has_value());
    if (series) runs::pair_scores(*series, list.lines);
    std::vector<std::string> notes;
    // Where no run started, that was said already, and it says why.
    if (series && series->no_run_started.empty()) {
        if (std::string note = runs::score_count_note(*series, list.nums); !note.empty()) {
            platform::flush_out();  // after the listing, where a console shows both
            platform::write_err(note + "\n");
            notes.push_back(std::move(note));
        }
    }
    page::Comparisons compare = keep_and_compare(folder, list, series);
    const std::string chart = page::make_chart(list, series, std::move(notes), std::move(compare));
    page::show_chart(chart);
    return series && !series->no_run_started.empty();
}

int end_failed() {
    // A report in a window that closes as we end would vanish unread.
    if (platform::closes_with_us(platform::console_facts())) platform::wait_for_key("按任意键关闭窗口");
    return 1;
}

int report_failure(const std::string& message) {
    try {
        platform::flush_out();
    } catch (const std::exception&) {
        // stdout itself may be what failed; the report still goes to stderr
    }
    platform::write_err("错误：" + message + "\n");
    return end_failed();
}

}  // namespace

int main() {
    try {
        platform::init_process();
        const bool failed = dialogue();
        platform::flush_out();
        return failed ? end_failed() : 0;
    } catch (const platform::Failure& failure) {
        return report_failure(failure.what());
    } catch (const std::exception& e) {
        return report_failure(std::string("内部错误：") + e.what());
    }
}
