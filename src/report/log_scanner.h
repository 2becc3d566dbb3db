// Picks the report lines out of the result log as its bytes arrive, block
// by block, so the log never has to be held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline constexpr std::string_view marker = "Rendering (Multiple CPU)";

struct ReportLine {
    std::string text;    // UTF-8, without its line end
    bool has_line_end;   // false only for a last line that has none
    std::size_t number;  // 1-based line number in the log, for reports
};

// Decodes one line's bytes (no line end, some byte non-ASCII) into UTF-8;
// false if the bytes are undecodable.
using LineDecoder = std::function<bool(std::string_view bytes, std::string& utf8)>;

class LogScanner {
public:
    explicit LogScanner(LineDecoder decoder);

    // Lines may straddle blocks, a CR LF pair included.
    void feed(std::string_view block);
    void finish();

    // Once false, the log held bytes that don't decode (see bad_line()).
    bool ok() const { return bad_line_ == 0; }
    std::size_t bad_line() const { return bad_line_; }

    std::vector<ReportLine>& report_lines() { return report_lines_; }

private:
    void take_line(std::string_view bytes, bool has_line_end);

    LineDecoder decoder_;
    std::string partial_;    // bytes of a line not yet ended
    bool after_cr_ = false;  // the previous block ended in a CR
    std::size_t line_count_ = 0;
    std::size_t bad_line_ = 0;
    std::string decoded_;  // reused buffer for non-ASCII lines
    std::vector<ReportLine> report_lines_;
};

// The score text of a report line: code points 27 up to the last five, its
// line end counted as one of them.
std::string_view score_text(const ReportLine& line);

}  // namespace report
