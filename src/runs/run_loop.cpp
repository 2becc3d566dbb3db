#include "runs/run_loop.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/clock_sampler.h"
#include "platform/console_progress.h"
#include "platform/platform.h"
#include "runs/ask.h"
#include "runs/log_follower.h"
#include "runs/run_description.h"
#include "runs/series_progress.h"
#include "text/excerpt.h"
#include "text/hint.h"
#include "text/number_reading.h"

namespace runs {
namespace {

constexpr const char* count_prompt = "请输入R15循环的次数 \n";

std::string progress_line(std::int64_t r) { return "已经完成第 " + std::to_string(r) + " 次\n"; }

// The report for a count that is no number, or a whole number beyond what a
// count can hold, with how to go on.
std::string count_failure(const std::string& times) {
    std::string why;
    switch (text::count_range(times)) {
        case text::CountRange::above:
            why = "太大，最多为 " + std::to_string(std::numeric_limits<std::int64_t>::max());
            break;
        case text::CountRange::below:
            why = "太小，最小为 " + std::to_string(std::numeric_limits<std::int64_t>::min());
            break;
        case text::CountRange::fits:  // not reached: it would have been read
        case text::CountRange::no_number:
            why = "不是整数";
            break;
    }
    return text::with_hint("循环次数“" + text::excerpt(times) + "”" + why + "，已完成第一次运行后停止",
                           "请重新启动 r15loop，输入 y，再输入循环次数（一个整数，例如 5）");
}

// What to do about a log that can't be opened, by what stands at its name.
std::string log_hint(platform::FileKind at, const std::string& path) {
    switch (at) {
        case platform::FileKind::missing:
            return "请确认 r15loop 可以在此文件夹中创建文件（文件夹不是只读的），再启动 r15loop";
        case platform::FileKind::disk:
            return "请去掉 " + path + " 的只读属性，或确认 r15loop 可以写入它，再启动 r15loop";
        case platform::FileKind::directory:
            return "请删除名为 " + path + " 的文件夹或给它改名，再启动 r15loop";
        case platform::FileKind::pipe:
            return path + " 是一个命名管道，没有程序在读取它：请先启动读取它的程序，或删除它，再启动 r15loop";
        case platform::FileKind::link:
            return "请删除这个链接，或换成一个普通文件，再启动 r15loop";
        case platform::FileKind::character:
        case platform::FileKind::other:
            break;
    }
    return "请删除 " + path + " 或换成一个普通文件，再启动 r15loop";
}

// What an interrupt says of the series: where it stopped a run, that the
// log keeps what the run wrote; and once a run of the series has been made
// (its log opened), how to list the runs that finished.
void word_interrupts(const std::string& log, bool run_made) {
    const std::string listing = "要列出已完成的各次得分，请再启动 r15loop 并输入 n\n";
    platform::set_interrupt_report({"，已停止正在进行的 R15 运行，结果日志“" + log + "”保留已写入的内容", listing,
                                    run_made ? listing : std::string()});
}

// The title, the taskbar and the machine kept awake last as long as the
// loop, however it ends.
class SeriesChannels {
public:
    // Without a count (it is no number) the one run is timed but not shown.
    explicit SeriesChannels(std::optional<std::int64_t> count)
        : progress_(count.value_or(1)), shown_(count.has_value()) {
        platform::keep_awake(true);
        show();
    }
    ~SeriesChannels() {
        platform::clear_progress();
        platform::keep_awake(false);
    }
    SeriesChannels(const SeriesChannels&) = delete;
    SeriesChannels& operator=(const SeriesChannels&) = delete;

    // Runs one description, timed, and shows where the series stands.
    void run(const RunDescription& description) {
        log_.run_starting(description.output, description.mode == platform::OutputMode::truncate);
        const auto start = std::chrono::steady_clock::now();
        sampler_.start();
        const bool started = run_once(description);
        const auto clock = sampler_.stop();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!started) platform::show_progress_error();
        log_.run_ended(description.output, started ? clock : std::nullopt);
        progress_.run_ended(took.count(), started, log_.last_run_score());
    }
    void show() const {
        if (shown_ && progress_.done() < progress_.total())
            platform::show_progress(progress_title(progress_), progress_.done(), progress_.total());
    }
    SeriesRecord record() {
        SeriesRecord series;
        series.times = {progress_.run_seconds(), static_cast<std::size_t>(progress_.runs_timed()),
                        static_cast<std::size_t>(progress_.done())};
        series.followed = log_.finish(series.runs);
        return series;
    }

private:
    SeriesProgress progress_;
    LogFollower log_;
    platform::ClockSampler sampler_;
    bool shown_;
};

// What to do when no run of a series could start: the benchmark is not in
// `folder`, where the program looked for it.
std::string no_run_started(const std::string& folder) {
    return std::string("没有一次运行启动成功：请把 r15loop 放到 ") + benchmark_file + " 所在的文件夹（当前文件夹：" +
           folder + "）";
}

// The series, its channels closed once it is over.
SeriesRecord run_series(const RunDescription& cmd0, const RunDescription& cmd) {
    word_interrupts(cmd0.output, false);
    const std::string times = ask(count_prompt);
    const auto n = text::read_count(times);
    SeriesChannels series(n);
    // The first run comes before the count is looked at, whatever was typed.
    series.run(cmd0);
    if (!n) throw platform::Failure(count_failure(times));
    for (std::int64_t r = 1; r < *n; ++r) {
        series.show();
        series.run(cmd);
        platform::write_out(progress_line(r));
        platform::flush_out();
    }
    return series.record();
}

}  // namespace

bool run_once(const RunDescription& description) {
    try {
        platform::run_to_file(description.program, description.arguments, description.output, description.mode);
        word_interrupts(description.output, true);
        return true;
    } catch (const platform::FileFailure& failure) {
        // A log the first run can't empty still holds whatever was there
        // before, which must not pass for this series.
        if (description.mode == platform::OutputMode::truncate)
            throw platform::Failure(text::with_hint(
                std::string(failure.what()) + "；第一次运行无法清空结果日志，其中的内容不属于本次循环，已停止",
                log_hint(failure.at(), description.output)));
        platform::flush_out();
        platform::write_err(text::with_hint(std::string(failure.what()) + "，本次运行已跳过",
                                            log_hint(failure.at(), description.output)) +
                            "\n");
    } catch (const platform::Failure& failure) {
        word_interrupts(description.output, true);  // the benchmark didn't start, but the log was opened
        platform::flush_out();
        platform::write_err(std::string(failure.what()) + "，本次运行已跳过\n");
    }
    return false;
}

SeriesRecord run_loop(const RunDescription& cmd0, const RunDescription& cmd, const std::string& folder) {
    SeriesRecord series = run_series(cmd0, cmd);
    if (series.times.timed_runs == 0) {
        series.no_run_started = no_run_started(folder);
        platform::flush_out();
        platform::write_err(series.no_run_started + "\n");
    }
    return series;
}

namespace {

// "第 2 次运行没有得分，第 3 次运行得到 2 个得分", for the first few runs that
// wrote other than one; whether a listed ordinal then names another run.
struct OddRuns {
    std::string text;
    bool misnumbered = false;
};

OddRuns odd_runs(const std::vector<RunRecord>& runs) {
    constexpr std::size_t named_at_most = 8;
    OddRuns odd;
    std::size_t named = 0;
    std::size_t unnamed = 0;
    bool after_odd = false;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::size_t n = runs[r].report_lines.size();
        odd.misnumbered = odd.misnumbered || n > 1 || (after_odd && n > 0);
        if (n == 1) continue;
        after_odd = true;
        if (named == named_at_most) {
            ++unnamed;
            continue;
        }
        odd.text += (named++ == 0 ? "" : "，") + std::string("第 ") + std::to_string(r + 1) + " 次运行" +
                    (n == 0 ? std::string("没有得分") : "得到 " + std::to_string(n) + " 个得分");
    }
    if (unnamed > 0) odd.text += "，另有 " + std::to_string(unnamed) + " 次运行的得分不是一个";
    return odd;
}

}  // namespace

std::string score_count_note(const SeriesRecord& series, std::size_t scores) {
    const std::size_t runs = series.times.runs;
    std::string note;
    if (scores != runs)
        note = std::to_string(runs) + (scores < runs ? " 次运行只得到 " : " 次运行得到 ") + std::to_string(scores) +
               " 个得分";
    // Each run's share is known where the log was followed to the listing's end.
    if (!series.followed || series.runs.size() != runs) return note;
    std::size_t followed = 0;
    for (const RunRecord& run : series.runs) followed += run.report_lines.size();
    if (followed != scores) return note;
    const OddRuns odd = odd_runs(series.runs);
    if (odd.text.empty()) return note;
    note += (note.empty() ? "" : "：") + odd.text;
    if (odd.misnumbered && scores > 0) note += "；上面列出的得分序号与运行的次序不一一对应";
    return note;
}

}  // namespace runs
