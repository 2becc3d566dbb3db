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
#include "text/hint.h"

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

// One series at a time in a folder: refused, saying what to do, where
// another holds the claim or it can't be had.
void claim_folder(const std::string& log) {
    const platform::FolderClaim claim = platform::claim_working_directory(log);
    using End = platform::FolderClaim::End;
    if (claim.end == End::held) return;
    if (claim.end == End::taken && !claim.leftovers.empty()) {
        std::string named;
        std::string pids;
        for (const auto& h : claim.leftovers) {
            named +=
                (named.empty() ? "" : "、") + std::string("进程 ") + std::to_string(h.pid) + "（" + h.program + "）";
            pids += " " + std::to_string(h.pid);
        }
        throw platform::Failure(text::with_hint(
            "此文件夹中没有 r15loop 在运行，但之前一次循环留下的进程仍持有此文件夹的锁：" + named + "，本次未做任何事",
            "请结束这些进程（例如在终端中输入 kill" + pids + "）后再启动 r15loop"));
    }
    if (claim.end == End::taken) {
        const std::string locked = claim.through_log ? "锁定结果日志“" + log + "”：" : std::string("锁定文件夹：");
        throw platform::Failure(
            text::with_hint("此文件夹中已有另一个 r15loop 在运行，同一文件夹一次只能进行一个循环，本次未做任何事（" +
                                locked + claim.reason + "）",
                            "等那个循环结束（连同它启动的 R15 和 R15 留下的进程）后再启动 r15loop"));
    }
    // Unguarded, two series could mix their scores in one log.
    throw platform::Failure(text::with_hint(
        "无法锁定此文件夹（" + claim.folder_reason + "），也无法锁定其中的结果日志“" + log + "”（" + claim.log_reason +
            "），同一文件夹中的两个循环可能混在一起，本次未做任何事",
        "请让 r15loop 可以读取此文件夹，或在其中放一个结果日志 " + log + "（可以是空文件），再启动 r15loop"));
}

// True if it ends in a failure all the same: a series in which no run
// started, which has said why.
bool dialogue() {
    platform::write_out("请将此脚本放到R15根目录中\n");
    platform::flush_out();
    claim_folder(scan::result_log);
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
