// The log scan spread over several threads: a big block, or a big range of
// the log file, is cut into pieces at line ends, and each piece gets a
// LogScanner of its own. Line numbers
// are counted over the whole log once the pieces are done, so the outcome
// is what one LogScanner fed the same bytes would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pool/worker_pool.h"
#include "scan/log_scanner.h"
#include "scan/scan_kernel.h"

namespace scan {

class ParallelLogScanner {
public:
    // A block of at least two pieces of `piece_size` bytes is shared out;
    // smaller ones are scanned on the caller. Tests pass tiny pieces. At
    // 2 MiB the caller has scanned a few already by the time the other
    // threads have started, and the last piece to end ends soon after (1 MiB
    // pieces, twice the scanners, cost the 256 MiB log 0.4 ms more, and 11
    // of CPU time).
    static constexpr std::size_t default_piece_size = std::size_t{2} << 20;
    // A piece is fed to its scanner, and a file's bytes read, this much at
    // a time: the scanner copies what it can't yet decide of a line, and
    // read bytes stay in the cache.
    static constexpr std::size_t default_step = std::size_t{64} << 10;
    ParallelLogScanner(LineDecoder decoder, pool::WorkerPool& pool, std::size_t piece_size = default_piece_size,
                       scan::kernels::Kernel kernel = scan::kernels::fastest_kernel(), std::size_t step = default_step,
                       Keeps keeps = Keeps::every_report_line);

    void feed(std::string_view block);
    // Fills `into` with the bytes at `offset`, from any thread; throws where
    // it can't.
    using ReadAt = std::function<void(std::uint64_t offset, std::span<char> into)>;
    // Called on the caller's thread between steps of a long scan.
    using Checkpoint = std::function<void()>;
    // As feed() for the `size` bytes at `offset` of a file, which each
    // thread reads for itself: no thread waits on another's copy, and no
    // mapping's page tables are built and torn down.
    void feed_range(std::uint64_t offset, std::size_t size, const ReadAt& read_at, const Checkpoint& checkpoint = {});
    void finish();

    bool ok() const { return bad_line_ == 0; }
    std::size_t bad_line() const { return bad_line_; }

    // The report lines' scores in the log's order (as LogScanner::scores()),
    // up to the first line whose score isn't a number, and that line,
    // numbered over the whole log, if there is one; none once !ok().
    struct Scores {
        std::vector<double> values;
        std::optional<ReportLine> first_bad;
    };
    Scores scores() const;

    std::size_t report_count() const;
    // The pieces' scanners kept: those with report lines or scores, and the last.
    std::size_t kept_pieces() const { return parts_.size(); }
    // As scores(), taken out: the scanner keeps no score (the first bad
    // line's text stays with it).
    Scores take_scores();
    // In the log's order, numbered over the whole log; none once !ok().
    void for_each_report_line(const std::function<void(const ReportLine&)>& visit) const;

private:
    LogScanner& last_part();
    template <class Source>
    void feed_source(const Source& source, const Checkpoint& checkpoint);
    template <class Source>
    void share_out(const Source& source, const Checkpoint& checkpoint);
    void settle(std::size_t from);

    LineDecoder decoder_;
    pool::WorkerPool& pool_;
    std::size_t piece_size_;
    scan::kernels::Kernel kernel_;
    std::size_t step_;
    Keeps keeps_;
    // Each starts at a line start and ends after a line end; only the last
    // may still grow.
    struct Part {
        std::unique_ptr<LogScanner> scanner;
        std::size_t lines_before;  // in the log, before the part's first line
    };
    std::vector<Part> parts_;
    std::size_t bad_line_ = 0;  // of the first part that failed
    // The parts' scores in order, each part's as `part_scores` gives them,
    // up to the first bad line.
    template <class PartScores>
    static Scores gather(const std::vector<Part>& parts, PartScores part_scores);
};

}  // namespace scan
