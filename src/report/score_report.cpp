#include "report/score_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine_info.h"
#include "platform/platform.h"
#include "scan/leading_mark.h"
#include "scan/log_scanner.h"
#include "scan/result_log.h"
#include "text/date_time.h"
#include "text/excerpt.h"
#include "text/hint.h"
#include "text/number_reading.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace report {
namespace {

// The log that the runs wrote, as reports name it.
const std::string log_name = scan::result_log;
const std::string quoted_log = "结果日志“" + log_name + "”";

// Names a log is often given by mistake: Explorer hides the extension, so
// a file named "pyR15.txt" there is "pyR15.txt.txt".
constexpr std::array<std::string_view, 6> near_names = {"pyR15.txt.txt", "pyR15",     "pyR15.TXT.txt",
                                                        "pyR15 .txt",    "pyr15.txt", "pyR15 (1).txt"};

// What to do where the log isn't there: the near name that is, if any.
std::string missing_log_hint(const std::string& folder) {
    // A log that is there but can't be read has nothing to do with them.
    const bool there = platform::modified_time(log_name).has_value();
    for (const std::string_view near : near_names) {
        const std::string name(near);
        if (const auto written = platform::modified_time(name); written && !there) {
            std::string hint = "文件夹“" + folder;
            hint += "”中没有 ";
            hint += log_name;
            hint += "，但有“";
            hint += name;
            hint += "”（修改于 ";
            hint += text::date_time_text(*written);
            hint += "）：资源管理器多半隐藏了扩展名，请把它改名为 ";
            hint += log_name;
            hint += "，再启动 r15loop 并输入 n";
            return hint;
        }
    }
    return "r15loop 在文件夹“" + folder + "”中读取 " + log_name + "：请把结果日志改名为 " + log_name +
           " 放到这里，再启动 r15loop 并输入 n";
}

// A log that can't be opened is reported with where it was looked for.
platform::InputFile open_log(const std::string& folder) {
    try {
        return platform::InputFile(log_name);
    } catch (const platform::Failure& failure) {
        throw platform::Failure(text::with_hint(failure.what(), missing_log_hint(folder)));
    }
}

// The log's first bytes, held until they show whether they are a mark.
std::string read_head(platform::InputFile& file) {
    std::string head;
    for (std::string_view block; head.size() < scan::utf8_mark.size() && !(block = file.next_block()).empty();)
        head.append(block);
    return head;
}

// The log block by block, less a leading byte-order mark: the scanner
// copies only what it can't yet decide of a line, so the log takes no more
// memory than a block.
void feed_log(platform::InputFile& file, std::string_view head, scan::LogScanner& scanner) {
    scanner.feed(head.substr(scan::leading_mark_size(head)));
    for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) scanner.feed(block);
}

// A log with a UTF-16 mark (Notepad's "Unicode"), as UTF-8 a block at a time.
void feed_utf16_log(platform::InputFile& file, std::string_view head, text::Utf16Order order,
                    scan::LogScanner& scanner) {
    text::Utf16Reader reader(order);
    std::string utf8;
    const auto feed = [&](std::string_view bytes) {
        utf8.clear();
        for (const char byte : bytes) reader.add(byte, utf8);
        scanner.feed(utf8);
    };
    feed(head.substr(2));
    for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) feed(block);
    utf8.clear();
    reader.finish(utf8);
    scanner.feed(utf8);
}

// Reads the whole log of `folder`, by its mark as UTF-16 or else in the
// system's default encoding, into a scanner that keeps `keeps`, and closes
// it, also when reading fails.
scan::LogScanner read_log(const std::string& folder, scan::Keeps keeps) {
    // What was said so far shows even if the file fails us beyond reporting.
    platform::flush_out();
    platform::InputFile file = open_log(folder);
    std::optional<scan::LogScanner> scanner;
    try {
        const std::string head = read_head(file);
        const std::optional<text::Utf16Order> utf16 = text::utf16_mark(head);
        scanner.emplace(
            utf16 ? scan::LineDecoder(text::decode_strict_utf8) : scan::LineDecoder(platform::decode_default_text),
            scan::kernels::fastest_kernel(), keeps);
        if (utf16) {
            feed_utf16_log(file, head, *utf16, *scanner);
        } else {
            feed_log(file, head, *scanner);
        }
    } catch (...) {
        file.close();
        throw;
    }
    file.close();
    scanner->finish();
    if (!scanner->ok())
        throw platform::Failure(quoted_log + "第 " + std::to_string(scanner->bad_line()) +
                                " 行含有无法按系统默认编码解码的字节，未列出任何得分");
    return std::move(*scanner);
}

// `line` numbered over the whole log, `i` counted from 0.
[[noreturn]] void fail_score(const scan::ReportLine& line, std::size_t i) {
    const std::string where =
        "第 " + std::to_string(i + 1) + " 次得分（" + quoted_log + "第 " + std::to_string(line.number) + " 行）";
    const bool not_finite =
        line.cut ? line.not_finite : text::read_score(line.score).status == text::ScoreStatus::not_finite;
    if (not_finite) throw platform::Failure(where + "“" + text::excerpt(line.score) + "”不是有限的数，无法取整");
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
    scan::LogScanner scanner = read_log(folder, with_lines ? scan::Keeps::scores_and_lines : scan::Keeps::scores);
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
