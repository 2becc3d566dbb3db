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
#include "pool/worker_pool.h"
#include "runs/run_description.h"
#include "scan/leading_mark.h"
#include "scan/parallel_log_scanner.h"
#include "text/excerpt.h"
#include "text/hint.h"
#include "text/number_reading.h"

namespace report {
namespace {

// The log that the runs wrote, as reports name it.
const std::string log_name = runs::result_log;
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

// A regular file's first range, less a leading byte-order mark.
platform::InputFile::Range without_mark(const platform::InputFile& file, platform::InputFile::Range first) {
    std::array<char, scan::utf8_mark.size()> head{};
    const std::size_t size = std::min(head.size(), first.size);
    file.read_at(first.offset, {head.data(), size});
    const std::size_t mark = scan::leading_mark_size({head.data(), size});
    return {first.offset + mark, first.size - mark};
}

// A regular file in ranges that the scan's threads read side by side; then
// what comes block by block: a pipe's or a device's bytes, or what was
// appended since the opening. The threads read into buffers of their own,
// so that the log takes no more memory than the steps at work.
void feed_log(platform::InputFile& file, scan::ParallelLogScanner& scanner) {
    const scan::ParallelLogScanner::ReadAt read_at = [&file](std::uint64_t offset, std::span<char> into) {
        file.read_at(offset, into);
    };
    const scan::ParallelLogScanner::Checkpoint checkpoint = [] { platform::act_on_interrupt(); };
    auto range = file.next_range();
    const bool in_blocks = range.size == 0;
    if (range.size > 0) range = without_mark(file, range);
    for (; range.size > 0; range = file.next_range()) scanner.feed_range(range.offset, range.size, read_at, checkpoint);
    if (in_blocks) {
        // The first bytes, held until they show whether they are a mark.
        std::string head;
        for (std::string_view block; head.size() < scan::utf8_mark.size() && !(block = file.next_block()).empty();)
            head.append(block);
        scanner.feed(std::string_view(head).substr(scan::leading_mark_size(head)));
    }
    for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) scanner.feed(block);
}

// Reads the whole log of `folder` into `scanner` and closes it, also when
// reading fails.
void read_log(scan::ParallelLogScanner& scanner, const std::string& folder) {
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

// The listing of scores[from, from + chunk): the unit the pool shares out.
// A chunk's text, some 29 KB, goes out in a write of its own.
constexpr std::size_t chunk = 1024;
std::string list_chunk(std::span<const double> scores, std::size_t from) {
    const std::span<const double> part = scores.subspan(from, std::min(chunk, scores.size() - from));
    std::string listing;
    // Room for lines of up to 32 bytes: "第 12345 次得分：1450" and its line end
    // take 28. It saves growing the text a dozen times over.
    listing.reserve(part.size() * 32);
    LineBuffer buffer{};
    for (std::size_t k = 0; k < part.size(); ++k) listing.append(listing_line(buffer, from + k, part[k]));
    return listing;
}

// A helper pays for itself in the listing once it has this many chunks
// to make: below, waking it costs about what it takes off the caller.
constexpr std::size_t chunks_per_helper = 8;

// Made on the pool a batch of chunks at a time, so that the listing
// waiting to be written stays small (some 3.7 MB at most), and written in
// order. Each batch waits for its last chunk and wakes the helpers anew: a
// million scores took 5.5 ms in batches of 4 chunks a thread, 2.7 in 16.
void list_scores(std::span<const double> scores, pool::WorkerPool& pool) {
    const std::size_t chunks = (scores.size() + chunk - 1) / chunk;
    const std::size_t batch = 16 * (std::size_t{pool.helpers()} + 1);
    const auto helpers = static_cast<unsigned>(std::min(batch, chunks) / chunks_per_helper);
    std::vector<std::string> listed;
    for (std::size_t first = 0; first < chunks; first += batch) {
        const std::size_t count = std::min(batch, chunks - first);
        listed.assign(count, {});
        pool.run(
            count, [&](std::size_t k) { listed[k] = list_chunk(scores, (first + k) * chunk); }, helpers);
        for (const std::string& text : listed) platform::write_out(text);
    }
}

}  // namespace

ScoreList score_report(const std::string& folder, pool::WorkerPool& pool) {
    scan::ParallelLogScanner scanner(platform::decode_default_text, pool, scan::ParallelLogScanner::default_piece_size,
                                     scan::kernels::fastest_kernel(), scan::ParallelLogScanner::default_step,
                                     scan::Keeps::scores);
    read_log(scanner, folder);
    // The scores were read as the log was scanned; they are listed up to
    // the first that isn't a number.
    scan::ParallelLogScanner::Scores scores = scanner.take_scores();
    list_scores(scores.values, pool);
    if (scores.first_bad) fail_score(*scores.first_bad, scores.values.size());
    platform::flush_out();
    const std::size_t nums = scores.values.size();
    return {std::move(scores.values), nums};
}

}  // namespace report
