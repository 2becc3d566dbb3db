#include "scan/parallel_log_scanner.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace scan {
namespace {

// A block in memory, handed out as it is.
struct BlockSource {
    std::string_view block;
    std::size_t step;
    std::size_t size() const { return block.size(); }
    std::string_view bytes(std::size_t at) const { return block.substr(at, step); }
};

// Bytes of a file, read on the thread that asks into a buffer of its own.
struct FileSource {
    std::uint64_t offset;
    std::size_t length;
    const ParallelLogScanner::ReadAt* read_at;
    std::size_t step;
    std::size_t size() const { return length; }
    std::string_view bytes(std::size_t at) const {
        thread_local std::vector<char> buffer;
        const std::size_t count = std::min(step, length - at);
        if (buffer.size() < count) buffer.resize(count);
        (*read_at)(offset + at, std::span<char>(buffer.data(), count));
        return {buffer.data(), count};
    }
};

std::size_t offset_of(const void* lf, std::string_view bytes) {
    return static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
}

// Scans the piece of `source` that belongs to span [span_begin, span_end):
// from just after the first LF in the span (with `started`, from its
// beginning) to just after the first LF past it, or the source's end.
// Pieces start after an LF only: after a CR the next byte would have to be
// looked at too. A span without an LF belongs to the piece before it: then
// the scanner is never asked for.
template <class Source, class Part, class Step>
void scan_piece(const Source& source, std::size_t span_begin, std::size_t span_end, bool started, Part scanner,
                Step between_steps) {
    LogScanner* part = started ? &scanner() : nullptr;
    for (std::size_t at = span_begin; at < source.size() && (part == nullptr || part->ok());) {
        if (!started && at >= span_end) return;
        between_steps();
        const std::string_view bytes = source.bytes(at);
        std::size_t from = 0;
        if (!started) {
            const std::size_t look = std::min(bytes.size(), span_end - at);
            const void* const lf = std::memchr(bytes.data(), '\n', look);
            if (lf == nullptr) {
                at += look;
                continue;
            }
            from = offset_of(lf, bytes) + 1;
            started = true;
            part = &scanner();
        }
        if (at + bytes.size() > span_end) {
            const std::size_t past = std::max(from, span_end > at ? span_end - at : 0);
            if (const void* const lf = std::memchr(bytes.data() + past, '\n', bytes.size() - past)) {
                part->feed(bytes.substr(from, offset_of(lf, bytes) + 1 - from));
                return;
            }
        }
        part->feed(bytes.substr(from));
        at += bytes.size();
    }
}

// A helper pays for itself once it has this many pieces to scan: below,
// starting or waking it costs the caller about what it takes off it. Not
// fewer where other programs keep processors busy: the system shares them
// out, and with 12 of 15 busy the 256 MiB log's marginal cost was
// 0.91-1.01 of rg's with every helper at work, 1.10-1.19 with a helper only
// for each processor idle at the start.
constexpr std::size_t pieces_per_helper = 2;

unsigned helpers_for(std::size_t pieces) {
    return static_cast<unsigned>(std::min<std::size_t>(pool::WorkerPool::all, pieces / pieces_per_helper));
}

}  // namespace

ParallelLogScanner::ParallelLogScanner(LineDecoder decoder, pool::WorkerPool& pool, std::size_t piece_size,
                                       scan::kernels::Kernel kernel, std::size_t step, Keeps keeps)
    : decoder_(std::move(decoder)),
      pool_(pool),
      piece_size_(std::max<std::size_t>(piece_size, 1)),
      kernel_(kernel),
      step_(std::max<std::size_t>(step, 1)),
      keeps_(keeps) {}

LogScanner& ParallelLogScanner::last_part() {
    if (parts_.empty()) parts_.push_back({std::make_unique<LogScanner>(decoder_, kernel_, keeps_), 0});
    return *parts_.back().scanner;
}

void ParallelLogScanner::feed(std::string_view block) { feed_source(BlockSource{block, step_}, Checkpoint{}); }

void ParallelLogScanner::feed_range(std::uint64_t offset, std::size_t size, const ReadAt& read_at,
                                    const Checkpoint& checkpoint) {
    feed_source(FileSource{offset, size, &read_at, step_}, checkpoint);
}

template <class Source>
void ParallelLogScanner::feed_source(const Source& source, const Checkpoint& checkpoint) {
    // Whatever follows a failed part can't change the outcome.
    if (!ok() || source.size() == 0) return;
    const std::size_t from = parts_.empty() ? 0 : parts_.size() - 1;
    if (source.size() < 2 * piece_size_)
        scan_piece(
            source, 0, source.size(), true, [this]() -> LogScanner& { return last_part(); },
            [&checkpoint] {
                if (checkpoint) checkpoint();
            });
    else
        share_out(source, checkpoint);
    settle(from);
}

// Piece j covers the source from just after the first LF in its own span
// (j = 0: from the source's start, going on with the last part) to just
// after the first LF past it.
template <class Source>
void ParallelLogScanner::share_out(const Source& source, const Checkpoint& checkpoint) {
    const std::size_t count = (source.size() + piece_size_ - 1) / piece_size_;
    LogScanner& carried = last_part();
    std::vector<std::unique_ptr<LogScanner>> fresh(count);
    const std::thread::id caller = std::this_thread::get_id();
    pool_.run(
        count,
        [&](std::size_t j) {
            const bool on_caller = std::this_thread::get_id() == caller;
            const std::size_t span_begin = j * piece_size_;
            const std::size_t span_end = std::min(span_begin + piece_size_, source.size());
            scan_piece(
                source, span_begin, span_end, j == 0,
                [&]() -> LogScanner& {
                    if (j == 0) return carried;
                    fresh[j] = std::make_unique<LogScanner>(decoder_, kernel_, keeps_);
                    return *fresh[j];
                },
                [&] {
                    if (on_caller && checkpoint) checkpoint();
                });
        },
        helpers_for(count));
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
    parts_.erase(
        std::remove_if(ended, last,
                       [](const Part& p) { return p.scanner->report_lines().empty() && p.scanner->scores().empty(); }),
        last);
}

void ParallelLogScanner::finish() {
    if (!ok() || parts_.empty()) return;
    parts_.back().scanner->finish();
    settle(parts_.size() - 1);
}

template <class PartScores>
ParallelLogScanner::Scores ParallelLogScanner::gather(const std::vector<Part>& parts, PartScores part_scores) {
    Scores out;
    std::size_t count = 0;
    for (const Part& part : parts) count += part.scanner->scores().size();
    out.values.reserve(count);
    for (const Part& part : parts) {
        const ReportLine* const bad = part.scanner->first_bad_score();  // before the scores are taken
        const std::vector<double> read = part_scores(*part.scanner);
        out.values.insert(out.values.end(), read.begin(), read.end());
        if (bad != nullptr) {
            out.first_bad = *bad;
            out.first_bad->number += part.lines_before;
            break;
        }
    }
    return out;
}

ParallelLogScanner::Scores ParallelLogScanner::scores() const {
    if (!ok()) return {};
    return gather(parts_, [](const LogScanner& part) { return part.scores(); });
}

ParallelLogScanner::Scores ParallelLogScanner::take_scores() {
    if (!ok()) return {};
    return gather(parts_, [](LogScanner& part) { return part.take_scores(); });
}

std::size_t ParallelLogScanner::report_count() const {
    if (!ok()) return 0;
    std::size_t count = 0;
    for (const Part& part : parts_) count += part.scanner->report_lines().size();
    return count;
}

void ParallelLogScanner::for_each_report_line(const std::function<void(const ReportLine&)>& visit) const {
    if (!ok()) return;
    for (const Part& part : parts_) {
        for (ReportLine line : part.scanner->report_lines()) {
            line.number += part.lines_before;
            visit(line);
        }
    }
}

}  // namespace scan
