#include "report/score_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "report/parallel_log_scanner.h"
#include "report/worker_pool.h"
#include "runs/run_description.h"
#include "text/excerpt.h"
#include "text/number_reading.h"

namespace report {
namespace {

// The log that the runs wrote, as reports name it.
const std::string log_name = runs::result_log;
const std::string quoted_log = "结果日志“" + log_name + "”";

// Reads the whole log into `scanner` and closes it, also when reading fails.
void read_log(ParallelLogScanner& scanner) {
    // What was said so far shows even if the file fails us beyond reporting.
    platform::flush_out();
    platform::InputFile file(log_name);
    const ParallelLogScanner::ReadAt read_at = [&file](std::uint64_t offset, std::span<char> into) {
        file.read_at(offset, into);
    };
    try {
        for (auto range = file.next_range(); range.size > 0; range = file.next_range())
            scanner.feed_range(range.offset, range.size, read_at);
        for (std::string_view block = file.next_block(); !block.empty(); block = file.next_block()) scanner.feed(block);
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

text::ScoreReading reading_of(const ReportLine& line) {
    return line.cut ? text::ScoreReading{text::ScoreStatus::not_a_number, 0} : text::read_score(line.score);
}

// `line` numbered over the whole log, `i` counted from 0.
[[noreturn]] void fail_score(const ReportLine& line, std::size_t i, const text::ScoreReading& reading) {
    const std::string where =
        "第 " + std::to_string(i + 1) + " 次得分（" + quoted_log + "第 " + std::to_string(line.number) + " 行）";
    if (reading.status == text::ScoreStatus::not_finite)
        throw platform::Failure(where + "“" + text::excerpt(line.score) + "”不是有限的数，无法取整");
    if (line.score.empty()) throw platform::Failure(where + "的得分文本为空：该行太短");
    throw platform::Failure(where + "的文本“" + text::excerpt(line.score) + "”不是数字");
}

// A piece's scores converted into their places in `scores`, and its part
// of the listing: up to its first score that doesn't convert, if any.
struct ListedPiece {
    std::string listing;
    std::size_t converted = 0;
};

ListedPiece list_piece(const ParallelLogScanner::Piece& piece, std::vector<double>& scores) {
    ListedPiece out;
    // Room for lines of up to 32 bytes: "第 12345 次得分：1450" and its line end
    // take 28. It saves growing the text a dozen times over.
    out.listing.reserve(piece.lines->size() * 32);
    for (const ReportLine& line : *piece.lines) {
        const text::ScoreReading reading = reading_of(line);
        if (reading.status != text::ScoreStatus::ok) break;
        const std::size_t i = piece.first_index + out.converted++;
        scores[i] = reading.value;
        out.listing.append("第 ");
        append_number(out.listing, i + 1);
        out.listing.append(" 次得分：");
        out.listing.append(text::format_whole(reading.value));
        out.listing.push_back('\n');
    }
    return out;
}

}  // namespace

ScoreList score_report() {
    WorkerPool& pool = WorkerPool::shared();
    ParallelLogScanner scanner(platform::decode_default_text, pool);
    read_log(scanner);
    const std::vector<ParallelLogScanner::Piece> pieces = scanner.pieces();
    ScoreList list;
    list.nums = scanner.report_count();
    list.data.resize(list.nums);
    // Pieces are converted on the pool a batch at a time, so that the
    // listing waiting to be written stays small, and listed in order up to
    // the first score that fails.
    const std::size_t batch = 4 * (std::size_t{WorkerPool::suitable_helpers()} + 1);
    std::vector<ListedPiece> listed;
    for (std::size_t first = 0; first < pieces.size(); first += batch) {
        const std::size_t count = std::min(batch, pieces.size() - first);
        listed.assign(count, {});
        pool.run(count, [&](std::size_t k) { listed[k] = list_piece(pieces[first + k], list.data); });
        for (std::size_t k = 0; k < count; ++k) {
            platform::write_out(listed[k].listing);
            const ParallelLogScanner::Piece& piece = pieces[first + k];
            if (listed[k].converted == piece.lines->size()) continue;
            ReportLine bad = (*piece.lines)[listed[k].converted];
            bad.number += piece.lines_before;
            fail_score(bad, piece.first_index + listed[k].converted, reading_of(bad));
        }
    }
    platform::flush_out();
    return list;
}

}  // namespace report
