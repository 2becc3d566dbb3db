// The log scan spread over several threads: a big block is cut into pieces
// at line ends, and each piece gets a LogScanner of its own. Line numbers
// are counted over the whole log once the pieces are done, so the outcome
// is what one LogScanner fed the same bytes would give.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "report/log_scanner.h"
#include "report/scan_kernel.h"
#include "report/worker_pool.h"

namespace report {

class ParallelLogScanner {
public:
    // A block of at least two pieces of `piece_size` bytes is shared out;
    // smaller ones are scanned on the caller. Tests pass tiny pieces. 2 MiB
    // is what one page of page tables maps: threads that fault in pages of
    // the log then never wait for each other's lock on it.
    static constexpr std::size_t default_piece_size = std::size_t{2} << 20;
    ParallelLogScanner(LineDecoder decoder, WorkerPool& pool, std::size_t piece_size = default_piece_size,
                       scan::Kernel kernel = scan::fastest_kernel());

    void feed(std::string_view block);
    void finish();

    bool ok() const { return bad_line_ == 0; }
    std::size_t bad_line() const { return bad_line_; }

    // The report lines as the pieces found them, in the log's order; none
    // once !ok(). A piece's line numbers count from its own start.
    struct Piece {
        const std::deque<ReportLine>* lines;
        std::size_t lines_before;  // add to a line's number for the log's
        std::size_t first_index;   // of its first report line, over the log
    };
    std::vector<Piece> pieces() const;

    std::size_t report_count() const;
    // In the log's order, numbered over the whole log; none once !ok().
    void for_each_report_line(const std::function<void(const ReportLine&)>& visit) const;

private:
    LogScanner& last_part();
    void share_out(std::string_view block);
    void settle(std::size_t from);

    LineDecoder decoder_;
    WorkerPool& pool_;
    std::size_t piece_size_;
    scan::Kernel kernel_;
    // Each starts at a line start and ends after a line end; only the last
    // may still grow.
    struct Part {
        std::unique_ptr<LogScanner> scanner;
        std::size_t lines_before;  // in the log, before the part's first line
    };
    std::vector<Part> parts_;
    std::size_t bad_line_ = 0;  // of the first part that failed
};

}  // namespace report
