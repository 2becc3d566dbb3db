#include "scan/log_scanner.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/number_reading.h"
#include "text/utf8.h"

namespace scan {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// A line whose first marker starts this far in or further is not kept
// whole (it may not even be read whole): the marker then stands inside its
// score text, which is thus no number.
constexpr std::size_t long_line = std::size_t{64} << 10;
// Of a long line's text this much is kept: far more than the code points
// 27 to 27 + 40 that the report of a bad score shows.
constexpr std::size_t head_size = 512;
// A report line kept whole up to this much, then its score read as it comes.
constexpr std::size_t stream_line = 2 * long_line;
// Of a report line whose score is read as it comes this many code points
// are kept: the score text's first 64 after the 27 before it.
constexpr std::size_t score_first = 27;
constexpr std::size_t streamed_head = score_first + 64;
// Score texts are kept in chunks that start small, as a log mostly has
// few texts to keep, and double up to this.
constexpr std::size_t first_store_chunk = std::size_t{2} << 10;
constexpr std::size_t store_chunk = std::size_t{64} << 10;

constexpr bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Branch-free loops over whole blocks, which compilers vectorise.
bool is_ascii(std::string_view s) {
    unsigned char bits = 0;
    for (const char c : s) bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

std::size_t find_line_end(std::string_view s, std::size_t from = 0) {
    // An iterator, which need not be a pointer.
    const std::string_view::const_iterator it =
        std::find_if(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), is_line_end);
    return it == s.end() ? npos : static_cast<std::size_t>(it - s.begin());
}

// The first line end or byte above 0x7F from `from` on; there is one.
std::size_t find_line_end_or_high(std::string_view s, std::size_t from) {
    while (!is_line_end(s[from]) && static_cast<unsigned char>(s[from]) < 0x80) ++from;
    return from;
}

// Where the line holding position `at` begins, looking back no further than `from`.
std::size_t line_begin(std::string_view s, std::size_t from, std::size_t at) {
    while (at > from && !is_line_end(s[at - 1])) --at;
    return at;
}

std::size_t after_line_end(std::string_view s, std::size_t eol) {
    return s[eol] == '\r' && eol + 1 < s.size() && s[eol + 1] == '\n' ? eol + 2 : eol + 1;
}

// Where bytes can be cut so that both sides decode on their own: after the
// last byte below 0x40, or anywhere in ASCII.
std::size_t safe_cut(std::string_view s) {
    if (is_ascii(s)) return s.size();
    const auto it = std::find_if(s.rbegin(), s.rend(), [](char c) { return static_cast<unsigned char>(c) < 0x40; });
    return static_cast<std::size_t>(s.rend() - it);
}

constexpr std::size_t reach = marker.size() - 1;

std::size_t find_marker(std::string_view s, std::size_t from = 0) { return s.find(marker, from); }

// The score text: code points 27 up to the last five, the line end
// counted as one of them. In an ASCII line (`ascii`) they are its bytes.
std::string_view score_of(std::string_view utf8, bool has_line_end, bool ascii) {
    constexpr std::size_t first = score_first;
    constexpr std::size_t cut_at_end = 5;
    const std::size_t length = (ascii ? utf8.size() : text::count_code_points(utf8)) + (has_line_end ? 1 : 0);
    if (length <= first + cut_at_end) return {};
    if (ascii) return utf8.substr(first, length - cut_at_end - first);
    const std::size_t begin = text::offset_of_code_point(utf8, first);
    const std::size_t stop = text::offset_of_code_point(utf8, length - cut_at_end);
    return utf8.substr(begin, stop - begin);
}

}  // namespace

LogScanner::LogScanner(LineDecoder decoder, scan::kernels::Kernel kernel, Keeps keeps)
    : decoder_(std::move(decoder)), kernel_(kernel), keeps_(keeps) {}

void LogScanner::feed(std::string_view block) {
    if (!ok() || block.empty()) return;
    const bool ends_in_cr = block.back() == '\r';
    if (after_cr_ && block.front() == '\n') block.remove_prefix(1);
    after_cr_ = ends_in_cr;
    const std::size_t first = find_line_end(block);
    if (first == npos) {
        extend_partial(block);
        return;
    }
    std::size_t done = 0;
    if (!partial_.empty() || long_.active || streamed_.active) {
        extend_partial(block.substr(0, first));
        end_partial(true);
        done = after_line_end(block, first);
    }
    std::size_t last = block.size();
    while (last > done && !is_line_end(block[last - 1])) --last;
    scan_lines(block.substr(done, last - done));
    if (last < block.size()) extend_partial(block.substr(last));
}

void LogScanner::finish() {
    if (!partial_.empty() || long_.active || streamed_.active) end_partial(false);
}

// Complete lines, each with its line end. The kernel passes over all but
// the lines that hold a byte above 0x7F or a marker.
void LogScanner::scan_lines(std::string_view lines) {
    std::size_t at = 0;
    while (at < lines.size() && ok()) {
        const scan::kernels::Stop stop = kernel_(lines, at);
        line_count_ += stop.line_ends;
        if (stop.at == lines.size()) return;
        at = take_line_at(lines, stop.at);
    }
}

// The line holding lines[at], where the kernel stopped; returns where the
// next line begins. Nothing before `at` in that line stopped the kernel.
std::size_t LogScanner::take_line_at(std::string_view lines, std::size_t at) {
    const std::size_t begin = line_begin(lines, 0, at);
    if (static_cast<unsigned char>(lines[at]) < 0x80) {
        // A marker: the line is a plain report line unless a byte above
        // 0x7F follows it.
        const std::size_t stop = find_line_end_or_high(lines, at + marker.size());
        if (is_line_end(lines[stop])) {
            ++line_count_;
            // ASCII throughout: the kernel saw no byte above 0x7F before the
            // marker, and the look just now none after it.
            add_report_line(lines.substr(begin, stop - begin), true, at - begin, true);
            return after_line_end(lines, stop);
        }
    }
    const std::size_t eol = find_line_end(lines, at);
    take_line(lines.substr(begin, eol - begin), true);
    return after_line_end(lines, eol);
}

void LogScanner::take_line(std::string_view bytes, bool has_line_end) {
    ++line_count_;
    std::string_view line = bytes;
    if (!is_ascii(bytes)) {
        decoded_.clear();
        if (!decoder_(bytes, decoded_)) return fail(line_count_);
        line = decoded_;
    }
    // A report line counts once, however often the marker stands in it.
    if (const std::size_t hit = find_marker(line); hit != npos)
        add_report_line(line, has_line_end, hit, is_ascii(line));
}

void LogScanner::add_report_line(std::string_view utf8, bool has_line_end, std::size_t marker_at, bool ascii) {
    if (marker_at >= long_line) return add_cut_report_line(utf8.substr(0, head_size));
    if (keeps_ != Keeps::every_report_line) {
        // The text is read where it stands; only a score that isn't a
        // number is kept, for its report, and nothing after it.
        if (!report_lines_.empty()) return;
        const std::string_view score = score_of(utf8, has_line_end, ascii);
        const text::ScoreReading reading = text::read_score(score);
        if (reading.status == text::ScoreStatus::ok) return add_read_score(reading);
        report_lines_.push_back({keep(score), line_count_});
        return;
    }
    const std::string_view score = keep(score_of(utf8, has_line_end, ascii));
    report_lines_.push_back({score, line_count_});
    if (scores_.size() + 1 < report_lines_.size()) return;  // one before didn't read
    const text::ScoreReading reading = text::read_score(score);
    if (reading.status == text::ScoreStatus::ok) scores_.push_back(reading.value);
}

void LogScanner::add_read_score(text::ScoreReading reading) {
    scores_.push_back(reading.value);
    if (keeps_ == Keeps::scores_and_lines) score_lines_.push_back(line_count_);
}

void LogScanner::add_cut_report_line(std::string_view head, bool not_finite) {
    if (keeps_ != Keeps::every_report_line && !report_lines_.empty()) return;
    report_lines_.push_back(
        {keep(head.substr(text::offset_of_code_point(head, score_first))), line_count_, /*cut=*/true, not_finite});
}

const ReportLine* LogScanner::first_bad_score() const {
    const std::size_t at = keeps_ != Keeps::every_report_line ? 0 : scores_.size();
    return at < report_lines_.size() ? &report_lines_[at] : nullptr;
}

std::string_view LogScanner::keep(std::string_view score) {
    // A big text gets a chunk of its own, so chunks stay mostly full.
    if (score.size() > store_chunk / 8) return store_.emplace_back(score);
    if (store_.empty() || store_.back().capacity() - store_.back().size() < score.size()) {
        const std::size_t last = store_.empty() ? first_store_chunk / 2 : store_.back().capacity();
        store_.emplace_back().reserve(std::max(score.size(), std::min(store_chunk, 2 * last)));
    }
    std::string& chunk = store_.back();
    const std::size_t at = chunk.size();
    chunk.append(score);
    return std::string_view(chunk).substr(at);
}

void LogScanner::extend_partial(std::string_view bytes) {
    if (!ok()) return;
    if (long_.active) {
        long_.pending.append(bytes);
        take_long_pieces(false);
        return;
    }
    if (streamed_.active) {
        streamed_.pending.append(bytes);
        take_streamed_pieces(false);
        return;
    }
    partial_.append(bytes);
    if (partial_has_marker_) {
        // Every score is read where it stands then, so a long one needn't be kept.
        if (keeps_ != Keeps::every_report_line && partial_.size() >= std::max(stream_line, stream_check_))
            try_streaming();
        return;
    }
    if (partial_.size() < long_line + reach) return;
    // Bytes that show no marker can't hold one once decoded either.
    if (find_marker(std::string_view(partial_).substr(0, long_line + reach)) != npos)
        partial_has_marker_ = true;
    else
        start_long_line();
}

void LogScanner::end_partial(bool has_line_end) {
    if (streamed_.active) {
        end_streamed_line(has_line_end);
    } else if (long_.active) {
        take_long_pieces(true);
        ++line_count_;
        if (ok() && long_.has_marker) add_cut_report_line(long_.head);
        long_ = LongLine{};
    } else if (ok()) {
        take_line(partial_, has_line_end);
    }
    partial_.clear();
    partial_has_marker_ = false;
    stream_check_ = 0;
}

void LogScanner::start_long_line() {
    long_.active = true;
    long_.pending = std::move(partial_);
    partial_.clear();
    take_long_pieces(false);
}

// Decodes what can be decoded of the long line and looks for the marker in
// it, also across the pieces.
void LogScanner::take_long_pieces(bool line_ended) {
    std::string_view piece;
    const std::size_t cut = decode_ready(long_.pending, line_ended, piece);
    if (cut == 0 || cut == npos) return;
    if (long_.head.size() < head_size) long_.head.append(piece.substr(0, head_size - long_.head.size()));
    if (!long_.has_marker) {
        const std::size_t overlap = marker.size() - 1;
        std::string joint = long_.tail;
        joint.append(piece.substr(0, overlap));
        long_.has_marker = find_marker(joint) != npos || find_marker(piece) != npos;
        if (piece.size() >= overlap)
            long_.tail.assign(piece.substr(piece.size() - overlap));
        else
            long_.tail = joint.substr(joint.size() - std::min(joint.size(), overlap));
    }
    long_.pending.erase(0, cut);
}

// Decodes the bytes of a line not yet ended that decode on their own (all
// once it ended) into `piece`; returns how many, npos if they don't decode.
std::size_t LogScanner::decode_ready(std::string_view bytes, bool line_ended, std::string_view& piece) {
    const std::size_t cut = line_ended ? bytes.size() : safe_cut(bytes);
    if (cut == 0) return 0;
    piece = bytes.substr(0, cut);
    if (!is_ascii(piece)) {
        decoded_.clear();
        if (!decoder_(piece, decoded_)) {
            fail(line_count_ + 1);
            return npos;
        }
        piece = decoded_;
    }
    return cut;
}

// Whether the report line held in partial_ can go on as a streamed line,
// or as a long line if its first marker stands too far to the right.
void LogScanner::try_streaming() {
    stream_check_ = 2 * partial_.size();
    std::string_view piece;
    const std::size_t cut = decode_ready(partial_, false, piece);
    if (cut == npos || piece.size() < long_line + reach) return;
    const std::size_t hit = find_marker(piece);
    if (hit >= long_line) return start_long_line();  // none, or too far in
    streamed_.active = true;
    streamed_.head.assign(piece.substr(0, text::offset_of_code_point(piece, streamed_head)));
    stream_score(piece);
    streamed_.pending.assign(std::string_view(partial_).substr(cut));
    partial_ = std::string();
}

void LogScanner::take_streamed_pieces(bool line_ended) {
    std::string_view piece;
    const std::size_t cut = decode_ready(streamed_.pending, line_ended, piece);
    if (cut == 0 || cut == npos) return;
    stream_score(piece);
    streamed_.pending.erase(0, cut);
}

// The code points of the score text go to the reader five behind the
// latest, as the last five of a line, its line end counted, are no part of it.
void LogScanner::stream_score(std::string_view utf8) {
    StreamedLine& s = streamed_;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        const char32_t cp = byte < 0x80 ? char32_t{byte} : text::decode_utf8(utf8, pos);
        if (byte < 0x80) ++pos;
        if (s.code_points++ < score_first) continue;
        char32_t& slot = s.lag[(s.code_points - 1 - score_first) % s.lag.size()];
        if (s.lagged == s.lag.size()) {
            s.reader.add(slot);
        } else {
            ++s.lagged;
        }
        slot = cp;
    }
}

void LogScanner::end_streamed_line(bool has_line_end) {
    take_streamed_pieces(true);
    ++line_count_;
    StreamedLine& s = streamed_;
    if (ok() && (keeps_ == Keeps::every_report_line || report_lines_.empty())) {
        // The line end is the last of the five; the oldest lagging one goes in.
        if (has_line_end && s.lagged == s.lag.size()) s.reader.add(s.lag[(s.code_points - score_first) % s.lag.size()]);
        const text::ScoreReading reading = s.reader.finish();
        if (reading.status == text::ScoreStatus::ok) {
            add_read_score(reading);
        } else {
            add_cut_report_line(s.head, reading.status == text::ScoreStatus::not_finite);
        }
    }
    streamed_ = StreamedLine{};
}

void LogScanner::fail(std::size_t line) {
    bad_line_ = line;
    report_lines_.clear();
    store_.clear();
}

}  // namespace scan
