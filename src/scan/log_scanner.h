// Picks the report lines out of the result log as its bytes arrive, block
// by block, and keeps only their score texts, so memory grows with the
// report lines and not with the log. It reads the scores as numbers there
// and then, on the thread that scans, while their text is in the cache.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/scan_kernel.h"
#include "text/number_reading.h"

namespace scan {

struct ReportLine {
    std::string_view score;  // UTF-8 score text, owned by the scanner
    std::size_t number;      // 1-based line number in the log, for reports
    // Only the head of the score text is kept, for the report: of a line
    // whose first marker stands 64 KiB or more to the right, whose marker
    // then stands inside the score text, which is thus no number; or of a
    // line too long to keep, whose score was read as it came.
    bool cut = false;
    bool not_finite = false;  // of a cut line: its score read as inf or nan
};

// Decodes one line's bytes (no line end, some byte non-ASCII) into UTF-8;
// false if the bytes are undecodable. The bytes may also be a piece of a
// line that ends just after a byte below 0x40: such a byte is a character
// of its own in UTF-8 and in the double-byte code pages alike.
using LineDecoder = std::function<bool(std::string_view bytes, std::string& utf8)>;

// What a scanner keeps of the report lines: every one with its score
// text, or only their scores and the first whose score isn't a number,
// which is all that the listing needs, and with them each score's line
// number where the scores are paired with the runs that wrote them.
enum class Keeps { every_report_line, scores, scores_and_lines };

class LogScanner {
public:
    // The kernel is for tests, which hold every kernel against the portable one.
    explicit LogScanner(LineDecoder decoder, scan::kernels::Kernel kernel = scan::kernels::fastest_kernel(),
                        Keeps keeps = Keeps::every_report_line);

    // Lines may straddle blocks, a CR LF pair included.
    void feed(std::string_view block);
    void finish();

    // Once false, the log held bytes that don't decode (see bad_line()).
    bool ok() const { return bad_line_ == 0; }
    std::size_t bad_line() const { return bad_line_; }
    // The lines ended so far; after finish(), with an unended last line.
    std::size_t line_count() const { return line_count_; }

    // Keeping only scores, this holds the first report line whose score
    // isn't a number, if there is one, and no other.
    const std::vector<ReportLine>& report_lines() const { return report_lines_; }
    // The report lines' scores, read as numbers (text::read_score), up to
    // the first line whose score isn't one; the next report line is that.
    const std::vector<double>& scores() const { return scores_; }
    // That line, if there is one.
    const ReportLine* first_bad_score() const;
    // The scores, to keep, once finish() has been called.
    std::vector<double> take_scores() { return std::move(scores_); }
    // Keeping scores and lines: the line number of each score.
    std::vector<std::size_t> take_score_lines() { return std::move(score_lines_); }

private:
    void scan_lines(std::string_view lines);
    std::size_t take_line_at(std::string_view lines, std::size_t at);
    void take_line(std::string_view bytes, bool has_line_end);
    // `ascii`: whether `utf8` holds ASCII only, where the caller knows.
    void add_report_line(std::string_view utf8, bool has_line_end, std::size_t marker_at, bool ascii);
    void add_cut_report_line(std::string_view head, bool not_finite = false);
    void add_read_score(text::ScoreReading reading);
    void extend_partial(std::string_view bytes);
    void end_partial(bool has_line_end);
    void start_long_line();
    void take_long_pieces(bool line_ended);
    std::size_t decode_ready(std::string_view bytes, bool line_ended, std::string_view& piece);
    void try_streaming();
    void take_streamed_pieces(bool line_ended);
    void stream_score(std::string_view utf8);
    void end_streamed_line(bool has_line_end);
    void fail(std::size_t line);
    std::string_view keep(std::string_view score);

    LineDecoder decoder_;
    scan::kernels::Kernel kernel_;
    Keeps keeps_;
    std::size_t line_count_ = 0;  // lines ended so far
    std::size_t bad_line_ = 0;
    bool after_cr_ = false;  // the previous block ended in a CR
    std::string decoded_;    // reused buffer for non-ASCII lines

    // The line not yet ended: whole while it is short or may hold the marker,
    std::string partial_;
    bool partial_has_marker_ = false;
    // otherwise as a long line, of which only this much is kept.
    struct LongLine {
        bool active = false;
        std::string head;     // start of its decoded text
        std::string tail;     // last decoded bytes, where a marker may begin
        std::string pending;  // bytes not yet decoded
        bool has_marker = false;
    } long_;
    // Or, while a report line grows too long to keep whole, keeping its
    // score text in the reader only: its code points go in five behind.
    std::size_t stream_check_ = 0;  // partial_'s size when to look again
    struct StreamedLine {
        bool active = false;
        std::string head;     // start of its decoded text
        std::string pending;  // bytes not yet decoded
        std::size_t code_points = 0;
        std::array<char32_t, 5> lag{};
        std::size_t lagged = 0;
        text::ScoreReader reader;
    } streamed_;

    // Score texts, in chunks that never move once written: a deque keeps
    // its elements in place as it grows, and a chunk never outgrows the
    // capacity it was made with.
    std::deque<std::string> store_;
    std::vector<ReportLine> report_lines_;
    std::vector<double> scores_;
    std::vector<std::size_t> score_lines_;
};

}  // namespace scan
