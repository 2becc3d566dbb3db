/*
 * Cuts a byte stream into lines at LF, CR or CR LF and keeps those that hold the marker. feed
 * passes each ended line to take_line and holds an unended rest in partial_ for the next block, so
 * finish has to follow the last block. score_text then cuts the score out of a kept line.
 */
#include "report/log_scanner.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/utf8.h"

namespace report {
namespace {

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

const char* find_line_end(const char* first, const char* last) {
    return std::find_if(first, last, [](char c) { return c == '\n' || c == '\r'; });
}

}  // namespace

LogScanner::LogScanner(LineDecoder decoder) : decoder_(std::move(decoder)) {}

void LogScanner::feed(std::string_view block) {
    const char* p = block.data();
    const char* const end = p + block.size();
    // After "ab\r", a block starting with "\n" only completes that line end; unskipped, it would
    // count as an empty line. An empty block leaves the flag set.
    if (after_cr_ && p != end) {
        after_cr_ = false;
        if (*p == '\n') ++p;
    }
    while (p != end) {
        const char* eol = find_line_end(p, end);
        if (eol == end) {
            partial_.append(p, end);
            return;
        }
        if (partial_.empty()) {
            take_line({p, static_cast<std::size_t>(eol - p)}, true);
        } else {
            partial_.append(p, eol);
            take_line(partial_, true);
            partial_.clear();
        }
        p = eol + 1;
        if (*eol == '\r') {
            if (p == end)
                after_cr_ = true;
            else if (*p == '\n')
                ++p;
        }
    }
}

void LogScanner::finish() {
    if (!partial_.empty()) take_line(partial_, false);
    partial_.clear();
}

void LogScanner::take_line(std::string_view bytes, bool has_line_end) {
    ++line_count_;
    // Lines are still counted after a failure, but the first bad one stays on record.
    if (!ok()) return;
    std::string_view line = bytes;
    if (!is_ascii(bytes)) {
        decoded_.clear();
        if (!decoder_(bytes, decoded_)) {
            bad_line_ = line_count_;
            report_lines_.clear();
            return;
        }
        line = decoded_;
    }
    // A report line counts once, however often the marker stands in it.
    if (line.find(marker) != std::string_view::npos)
        report_lines_.push_back({std::string(line), has_line_end, line_count_});
}

std::string_view score_text(const ReportLine& line) {
    constexpr std::size_t first = 27;
    constexpr std::size_t cut_at_end = 5;
    const std::size_t length = text::count_code_points(line.text) + (line.has_line_end ? 1 : 0);
    // With 40 code points and a line end the length is 41, so code points 27 to 35 are returned.
    // The view points into line.text and must not outlive it.
    if (length <= first + cut_at_end) return {};
    const std::size_t begin = text::offset_of_code_point(line.text, first);
    const std::size_t stop = text::offset_of_code_point(line.text, length - cut_at_end);
    return std::string_view(line.text).substr(begin, stop - begin);
}

}  // namespace report
