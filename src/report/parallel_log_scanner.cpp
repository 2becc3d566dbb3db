#include "report/parallel_log_scanner.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace report {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The scanner copies what it can't yet decide of a line; feeding it pieces
// no bigger than this keeps that copy small, however large the blocks.
constexpr std::size_t feed_size = std::size_t{64} << 10;

void feed_in_steps(LogScanner& scanner, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size() && scanner.ok(); at += feed_size)
        scanner.feed(bytes.substr(at, feed_size));
}

// Just past the first LF in [from, to), or npos. Pieces start after an LF
// only: after a CR the next byte would have to be looked at too.
std::size_t after_first_lf(std::string_view block, std::size_t from, std::size_t to) {
    if (from >= to) return npos;
    const void* const lf = std::memchr(block.data() + from, '\n', to - from);
    return lf == nullptr ? npos : static_cast<std::size_t>(static_cast<const char*>(lf) - block.data()) + 1;
}

}  // namespace

ParallelLogScanner::ParallelLogScanner(LineDecoder decoder, WorkerPool& pool, std::size_t piece_size,
                                       scan::Kernel kernel)
    : decoder_(std::move(decoder)), pool_(pool), piece_size_(std::max<std::size_t>(piece_size, 1)), kernel_(kernel) {}

LogScanner& ParallelLogScanner::last_part() {
    if (parts_.empty()) parts_.push_back({std::make_unique<LogScanner>(decoder_, kernel_), 0});
    return *parts_.back().scanner;
}

void ParallelLogScanner::feed(std::string_view block) {
    // Whatever follows a failed part can't change the outcome.
    if (!ok() || block.empty()) return;
    const std::size_t from = parts_.empty() ? 0 : parts_.size() - 1;
    if (block.size() < 2 * piece_size_)
        feed_in_steps(last_part(), block);
    else
        share_out(block);
    settle(from);
}

// Piece j covers the block from just after the first LF in its own span
// (j = 0: from the block's start, going on with the last part) to just
// after the first LF past it; a span without an LF belongs to the piece
// before it.
void ParallelLogScanner::share_out(std::string_view block) {
    const std::size_t count = (block.size() + piece_size_ - 1) / piece_size_;
    LogScanner& carried = last_part();
    std::vector<std::unique_ptr<LogScanner>> fresh(count);
    pool_.run(count, [&](std::size_t j) {
        const std::size_t span_begin = j * piece_size_;
        const std::size_t span_end = std::min(span_begin + piece_size_, block.size());
        const std::size_t begin = j == 0 ? 0 : after_first_lf(block, span_begin, span_end);
        if (begin == npos) return;
        const std::size_t next = after_first_lf(block, span_end, block.size());
        const std::size_t end = next == npos ? block.size() : next;
        LogScanner* part = &carried;
        if (j > 0) part = (fresh[j] = std::make_unique<LogScanner>(decoder_, kernel_)).get();
        feed_in_steps(*part, block.substr(begin, end - begin));
    });
    for (auto& part : fresh)
        if (part) parts_.push_back({std::move(part), 0});
}

// Counts the lines before each part from `from` on, notes the first that
// failed, and lets go of ended parts without report lines: of those only
// the line count matters, and it is in the next part's count now. So the
// parts kept grow with the report lines, not with the log.
void ParallelLogScanner::settle(std::size_t from) {
    // The part at `from` was counted when it came.
    for (std::size_t i = from + 1; i < parts_.size(); ++i)
        parts_[i].lines_before = parts_[i - 1].lines_before + parts_[i - 1].scanner->line_count();
    for (std::size_t i = from; i < parts_.size(); ++i) {
        const LogScanner& part = *parts_[i].scanner;
        if (!part.ok()) {
            bad_line_ = parts_[i].lines_before + part.bad_line();
            return;
        }
    }
    const auto last = parts_.end() - 1;
    const auto ended = parts_.begin() + static_cast<std::ptrdiff_t>(from);
    parts_.erase(std::remove_if(ended, last, [](const Part& p) { return p.scanner->report_lines().empty(); }), last);
}

void ParallelLogScanner::finish() {
    if (!ok() || parts_.empty()) return;
    parts_.back().scanner->finish();
    settle(parts_.size() - 1);
}

std::vector<ParallelLogScanner::Piece> ParallelLogScanner::pieces() const {
    std::vector<Piece> out;
    if (!ok()) return out;
    out.reserve(parts_.size());
    std::size_t index = 0;
    for (const Part& part : parts_) {
        out.push_back({&part.scanner->report_lines(), part.lines_before, index});
        index += part.scanner->report_lines().size();
    }
    return out;
}

std::size_t ParallelLogScanner::report_count() const {
    if (!ok()) return 0;
    std::size_t count = 0;
    for (const Part& part : parts_) count += part.scanner->report_lines().size();
    return count;
}

void ParallelLogScanner::for_each_report_line(const std::function<void(const ReportLine&)>& visit) const {
    for (const Piece& piece : pieces()) {
        for (ReportLine line : *piece.lines) {
            line.number += piece.lines_before;
            visit(line);
        }
    }
}

}  // namespace report
