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

#include "platform/helper_threads.h"
#include "platform/memory.h"

namespace scan {
namespace {

// A block in memory, handed out as it is.
struct BlockSource {
    std::string_view block;
    std::size_t step;
    std::size_t size() const { return block.size(); }
    std::string_view bytes(std::size_t at) const { return block.substr(at, step); }
    std::string_view viewed(std::size_t from, std::size_t to) const { return block.substr(from, to - from); }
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
    static std::string_view viewed(std::size_t /*from*/, std::size_t /*to*/) { return {}; }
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
template <class Source, class Part, class Checkpoint>
void scan_piece(const Source& source, std::size_t span_begin, std::size_t span_end, bool started, Part scanner,
                Checkpoint checkpoint) {
    LogScanner* part = started ? &scanner() : nullptr;
    for (std::size_t at = span_begin; at < source.size() && (part == nullptr || part->ok());) {
        if (!started && at >= span_end) return;
        checkpoint(at);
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

// Lets go of the bytes of ended pieces a block of them at a time, 2 MiB or
// a piece if that is more, on the thread that ends the block's last piece,
// as blocks end rather than in order: no thread waits for another, and a
// piece held up keeps only its own block in memory. The system may map a
// file's cached bytes 2 MiB at once, so a smaller part let go of would be
// mapped again by the next fault in its 2 MiB. A piece reads on past its
// span to the end of its last line, so a block goes only once the piece
// before it has ended too; a piece on a line that runs on over whole blocks
// lets go of them behind it itself, as the pieces there have ended before.
class EndedPieces {
public:
    // Lets go of the bytes [from, to).
    using LetGo = std::function<void(std::size_t from, std::size_t to)>;
    EndedPieces(std::size_t count, std::size_t piece_size, std::size_t size, LetGo let_go)
        : block_pieces_(std::max<std::size_t>(1, block_size / piece_size)),
          block_bytes_(block_pieces_ * piece_size),
          size_(size),
          left_((count + block_pieces_ - 1) / block_pieces_),
          let_go_(std::move(let_go)) {
        for (std::size_t b = 0; b < left_.size(); ++b)
            left_[b] = std::min(block_pieces_, count - b * block_pieces_) + (b > 0 ? 1 : 0);
    }

    void add(std::size_t piece) {
        const std::size_t block = piece / block_pieces_;
        end_one(block);
        if ((piece + 1) % block_pieces_ == 0 && block + 1 < left_.size()) end_one(block + 1);
    }

    // A piece whose span ends at `span_end` has read up to `at`, and let
    // go of the blocks past its next one up to `gone_to` (0 at first).
    void reading_on(std::size_t span_end, std::size_t at, std::size_t& gone_to) const {
        const std::size_t from = std::max(gone_to, ((span_end + block_bytes_ - 1) / block_bytes_ + 1) * block_bytes_);
        const std::size_t to = at / block_bytes_ * block_bytes_;
        if (to <= from) return;
        let_go_(from, to);
        gone_to = to;
    }

private:
    static constexpr std::size_t block_size = std::size_t{2} << 20;

    void end_one(std::size_t block) {
        if (left_[block].fetch_sub(1, std::memory_order_acq_rel) == 1)
            let_go_(block * block_bytes_, std::min(size_, (block + 1) * block_bytes_));
    }

    std::size_t block_pieces_;
    std::size_t block_bytes_;
    std::size_t size_;
    std::vector<std::atomic<std::size_t>> left_;  // pieces yet to end for each block
    LetGo let_go_;
};

// A helper pays for itself once it has this many pieces to scan: below,
// starting or waking it costs the caller about what it takes off it.
constexpr std::size_t pieces_per_helper = 2;

unsigned helpers_for(std::size_t pieces) {
    const unsigned idle = platform::idle_processors();
    return static_cast<unsigned>(std::min<std::size_t>(idle - 1, pieces / pieces_per_helper));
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

void ParallelLogScanner::feed(std::string_view block) { feed_source(BlockSource{block, step_}, nullptr); }

void ParallelLogScanner::feed(std::string_view block, const Upkeep& upkeep) {
    feed_source(BlockSource{block, step_}, &upkeep);
}

void ParallelLogScanner::feed_range(std::uint64_t offset, std::size_t size, const ReadAt& read_at) {
    feed_source(FileSource{offset, size, &read_at, step_}, nullptr);
}

template <class Source>
void ParallelLogScanner::feed_source(const Source& source, const Upkeep* upkeep) {
    // Whatever follows a failed part can't change the outcome.
    if (!ok() || source.size() == 0) return;
    const std::size_t from = parts_.empty() ? 0 : parts_.size() - 1;
    if (source.size() < 2 * piece_size_)
        scan_piece(
            source, 0, source.size(), true, [this]() -> LogScanner& { return last_part(); },
            [upkeep](std::size_t /*at*/) {
                if (upkeep != nullptr && upkeep->checkpoint) upkeep->checkpoint();
            });
    else
        share_out(source, upkeep);
    settle(from);
}

// Piece j covers the source from just after the first LF in its own span
// (j = 0: from the source's start, going on with the last part) to just
// after the first LF past it.
template <class Source>
void ParallelLogScanner::share_out(const Source& source, const Upkeep* upkeep) {
    const std::size_t count = (source.size() + piece_size_ - 1) / piece_size_;
    LogScanner& carried = last_part();
    std::vector<std::unique_ptr<LogScanner>> fresh(count);
    const std::thread::id caller = std::this_thread::get_id();
    std::optional<EndedPieces> ended;
    if (upkeep != nullptr && upkeep->done_with)
        ended.emplace(count, piece_size_, source.size(),
                      [&](std::size_t from, std::size_t to) { upkeep->done_with(source.viewed(from, to)); });
    pool_.run(
        count,
        [&](std::size_t j) {
            const bool on_caller = std::this_thread::get_id() == caller;
            const std::size_t span_begin = j * piece_size_;
            const std::size_t span_end = std::min(span_begin + piece_size_, source.size());
            std::size_t gone_to = 0;
            scan_piece(
                source, span_begin, span_end, j == 0,
                [&]() -> LogScanner& {
                    if (j == 0) return carried;
                    fresh[j] = std::make_unique<LogScanner>(decoder_, kernel_, keeps_);
                    return *fresh[j];
                },
                [&](std::size_t at) {
                    if (on_caller && upkeep != nullptr && upkeep->checkpoint) upkeep->checkpoint();
                    if (ended) ended->reading_on(span_end, at, gone_to);
                });
            if (ended) ended->add(j);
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
    // A million scores took 4 ms to copy in, 2 on large pages.
    platform::prefer_large_pages(out.values.data(), count * sizeof(double));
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
