#include "runs/run_loop.h"

#include <cstdint>
#include <string>

#include "runs/ask.h"
#include "text/excerpt.h"
#include "text/number_reading.h"

namespace runs {
namespace {

constexpr const char* count_prompt = "请输入R15循环的次数 \n";

std::string progress_line(std::int64_t r) { return "已经完成第 " + std::to_string(r) + " 次\n"; }

}  // namespace

void run_once(const RunDescription& description) {
    try {
        platform::run_to_file(description.program, description.arguments, description.output, description.mode);
    } catch (const platform::LogFailure& failure) {
        // A log the first run can't empty still holds whatever was there
        // before, which must not pass for this series.
        if (description.mode == platform::OutputMode::truncate)
            throw platform::Failure(std::string(failure.what()) +
                                    "；第一次运行无法清空结果日志，其中的内容不属于本次循环，已停止");
        platform::flush_out();
        platform::write_err(std::string(failure.what()) + "，本次运行已跳过\n");
    } catch (const platform::Failure& failure) {
        platform::flush_out();
        platform::write_err(std::string(failure.what()) + "，本次运行已跳过\n");
    }
}

void run_loop(const RunDescription& cmd0, const RunDescription& cmd) {
    const std::string times = ask(count_prompt);
    // The first run comes before the count is looked at, whatever was typed.
    run_once(cmd0);
    const auto n = text::read_count(times);
    if (!n) throw platform::Failure("循环次数“" + text::excerpt(times) + "”不是整数，已完成第一次运行后停止");
    for (std::int64_t r = 1; r < *n; ++r) {
        run_once(cmd);
        platform::write_out(progress_line(r));
        platform::flush_out();
    }
}

}  // namespace runs
