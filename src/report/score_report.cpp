#include "report/score_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "scan/leading_mark.h"
#include "scan/log_scanner.h"
#include "scan/result_log.h"
#include "text/excerpt.h"
#include "text/hint.h"
#include "text/number_reading.h"

namespace report {
namespace {

// The log that the runs wrote, as reports name it.
const std::string log_name = scan::result_log;
const std::string quoted_log = "结果日志“" + log_name + "”";

// A log that can't be opened is reported with where it was looked for.
platform::InputFile open_log(const std::string& folder) {
    try {
        return platform::InputFile(log_name);
    } catch (const platform::Failure& failure) {
        throw platform::Failure(text::with_hint(failure.what(), "r15loop 在文件夹“" + folder + "”中读取 " + log_name +
                                                                    "：请把结果日志改名为 " + log_name +
                                                                    " 放到这里，再启动 r15loop 并输入 n"));
    }
}

// The log block by block, less a leading byte-order mark: the scanner
// copies only what it can't yet decide of a line, so the log takes no more
// memory than a block.
void feed_log(platform::InputFile& file, scan::LogScanner& scanner) {
    // The first bytes, held until they show whether they are a mark.
    std::string head;
    for (std::string_view block; head.size() < scan::utf8_mark.size() && !(block = file.next_block()).empty();)
        head.append(block);
    scanner.feed(std::string_view(head).substr(scan::leading_mark_size(head)));
    for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) scanner.feed(block);
}

// Reads the whole log of `folder` into `scanner` and closes it, also when
// reading fails.
void read_log(scan::LogScanner& scanner, const std::string& folder) {
    // What was said so far shows even if the file fails us beyond reporting.
    platform::flush_out();
    platform::InputFile file = open_log(folder);
    try {
        feed_log(file, scanner);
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

// `line` numbered over the whole log, `i` counted from 0.
[[noreturn]] void fail_score(const scan::ReportLine& line, std::size_t i) {
    const std::string where =
        "第 " + std::to_string(i + 1) + " 次得分（" + quoted_log + "第 " + std::to_string(line.number) + " 行）";
    if (!line.cut && text::read_score(line.score).status == text::ScoreStatus::not_finite)
        throw platform::Failure(where + "“" + text::excerpt(line.score) + "”不是有限的数，无法取整");
    if (line.score.empty()) throw platform::Failure(where + "的得分文本为空：该行太短");
    throw platform::Failure(where + "的文本“" + text::excerpt(line.score) + "”不是数字");
}

// "第 12 次得分：1450" and its line end, for the `i`th score counted from 0.
using LineBuffer = std::array<char, 64 + text::whole_digits_max>;
std::string_view listing_line(LineBuffer& buffer, std::size_t i, double value) {
    constexpr std::string_view before = "第 ";
    constexpr std::string_view between = " 次得分：";
    char* p = std::copy(before.begin(), before.end(), buffer.data());
    p = std::to_chars(p, buffer.data() + buffer.size(), i + 1).ptr;
    p = std::copy(between.begin(), between.end(), p);
    p = text::write_whole(p, buffer.data() + buffer.size() - 1, value);  // room left for the line end
    *p++ = '\n';
    return {buffer.data(), static_cast<std::size_t>(p - buffer.data())};
}

// The listing of scores[from, from + chunk), which goes out in a write of
// its own: some 29 KB.
constexpr std::size_t chunk = 1024;
void list_chunk(std::span<const double> scores, std::size_t from, std::string& listing) {
    const std::span<const double> part = scores.subspan(from, std::min(chunk, scores.size() - from));
    listing.clear();
    LineBuffer buffer{};
    for (std::size_t k = 0; k < part.size(); ++k) listing.append(listing_line(buffer, from + k, part[k]));
    platform::write_out(listing);
}

void list_scores(std::span<const double> scores) {
    std::string listing;
    for (std::size_t from = 0; from < scores.size(); from += chunk) list_chunk(scores, from, listing);
}

}  // namespace

ScoreList score_report(const std::string& folder, bool with_lines) {
    scan::LogScanner scanner(platform::decode_default_text, scan::kernels::fastest_kernel(),
                             with_lines ? scan::Keeps::scores_and_lines : scan::Keeps::scores);
    read_log(scanner, folder);
    // The scores were read as the log was scanned; they are listed up to
    // the first that isn't a number.
    std::vector<double> scores = scanner.take_scores();
    list_scores(scores);
    if (const scan::ReportLine* const bad = scanner.first_bad_score()) fail_score(*bad, scores.size());
    platform::flush_out();
    const std::size_t nums = scores.size();
    return {std::move(scores), nums, scanner.take_score_lines()};
}

}  // namespace report
