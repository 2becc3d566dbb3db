#include "report/score_report.h"

#include <array>
#include <charconv>
#include <deque>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "report/log_scanner.h"
#include "runs/run_description.h"
#include "text/excerpt.h"
#include "text/number_reading.h"

namespace report {
namespace {

// The log that the runs wrote, as reports name it.
const std::string log_name = runs::result_log;
const std::string quoted_log = "结果日志“" + log_name + "”";
// The scanner copies what it can't yet decide of a line; feeding it pieces
// no bigger than this keeps that copy small, however large the file's blocks.
constexpr std::size_t feed_size = std::size_t{64} << 10;

// Reads the whole log into `scanner` and closes it, also when reading fails.
void read_log(LogScanner& scanner) {
    // What was said so far shows even if the file fails us beyond reporting.
    platform::flush_out();
    platform::InputFile file(log_name);
    try {
        for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) {
            for (std::size_t at = 0; at < block.size(); at += feed_size) scanner.feed(block.substr(at, feed_size));
        }
    } catch (...) {
        file.close();
        throw;
    }
    file.close();
    scanner.finish();
    if (!scanner.ok())
        throw platform::Failure(quoted_log + "第 " + std::to_string(scanner.bad_line()) +
                                " 行含有无法按系统默认编码解码的字节，未列出任何得分");
}

void append_number(std::string& out, std::size_t n) {
    std::array<char, 24> digits{};
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

double convert_score(const ReportLine& line, std::size_t i) {
    const auto reading =
        line.cut ? text::ScoreReading{text::ScoreStatus::not_a_number, 0} : text::read_score(line.score);
    if (reading.status == text::ScoreStatus::ok) return reading.value;
    const std::string where =
        "第 " + std::to_string(i + 1) + " 次得分（" + quoted_log + "第 " + std::to_string(line.number) + " 行）";
    if (reading.status == text::ScoreStatus::not_finite)
        throw platform::Failure(where + "“" + text::excerpt(line.score) + "”不是有限的数，无法取整");
    if (line.score.empty()) throw platform::Failure(where + "的得分文本为空：该行太短");
    throw platform::Failure(where + "的文本“" + text::excerpt(line.score) + "”不是数字");
}

}  // namespace

ScoreList score_report() {
    LogScanner scanner(platform::decode_default_text);
    read_log(scanner);
    ScoreList list;
    list.nums = scanner.report_lines().size();
    list.data.reserve(list.nums);
    std::string line;
    for (const ReportLine& report : scanner.report_lines()) {
        const std::size_t i = list.data.size();
        list.data.push_back(convert_score(report, i));
        line.assign("第 ");
        append_number(line, i + 1);
        line.append(" 次得分：");
        line.append(text::format_whole(list.data.back()));
        line.push_back('\n');
        platform::write_out(line);
    }
    platform::flush_out();
    return list;
}

}  // namespace report
