#include "report/score_report.h"

#include <string>
#include <vector>

#include "platform/platform.h"
#include "report/log_scanner.h"
#include "text/excerpt.h"
#include "text/number_reading.h"

namespace report {
namespace {

constexpr const char* log_name = "pyR15.txt";
constexpr std::size_t block_size = std::size_t{1} << 20;

std::vector<ReportLine> read_report_lines() {
    platform::InputFile file(log_name);
    LogScanner scanner(platform::decode_default_text);
    std::string buffer(block_size, '\0');
    try {
        while (const std::size_t n = file.read(buffer.data(), buffer.size()))
            scanner.feed(std::string_view(buffer.data(), n));
    } catch (...) {
        file.close();
        throw;
    }
    file.close();
    scanner.finish();
    if (!scanner.ok())
        throw platform::Failure("结果日志“pyR15.txt”第 " + std::to_string(scanner.bad_line()) +
                                " 行含有无法按系统默认编码解码的字节，未列出任何得分");
    return std::move(scanner.report_lines());
}

std::string listing_line(std::size_t i, double score) {
    return "第 " + std::to_string(i + 1) + " 次得分：" + text::format_whole(score) + "\n";
}

double convert_score(const ReportLine& line, std::size_t i) {
    const std::string_view score = score_text(line);
    const auto reading = text::read_score(score);
    const std::string where =
        "第 " + std::to_string(i + 1) + " 次得分（结果日志“pyR15.txt”第 " + std::to_string(line.number) + " 行）";
    switch (reading.status) {
        case text::ScoreStatus::ok:
            return reading.value;
        case text::ScoreStatus::not_finite:
            throw platform::Failure(where + "“" + text::excerpt(score) + "”不是有限的数，无法取整");
        case text::ScoreStatus::not_a_number:
            break;
    }
    if (score.empty()) throw platform::Failure(where + "的得分文本为空：该行太短");
    throw platform::Failure(where + "的文本“" + text::excerpt(score) + "”不是数字");
}

}  // namespace

ScoreList score_report() {
    std::vector<ReportLine> lines = read_report_lines();
    ScoreList list;
    list.nums = lines.size();
    list.data.reserve(list.nums);
    for (std::size_t i = 0; i < list.nums; ++i) {
        list.data.push_back(convert_score(lines[i], i));
        platform::write_out(listing_line(i, list.data.back()));
    }
    platform::flush_out();
    return list;
}

}  // namespace report
