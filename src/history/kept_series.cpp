/*
 * Writes a series as CSV text and reads it back. kept_csv puts out a marker line with the facts as
 * name and value pairs, a column line, then one line a score. parse_kept_csv expects the same
 * order and gives a reason instead of a series at the first line that doesn't fit. Both use the
 * constants below: changing the marker or the columns makes files kept earlier unreadable, and
 * changing a key loses its fact.
 */
#include "history/kept_series.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace history {
namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";
constexpr std::string_view marker = "r15loop 成绩记录";
constexpr std::string_view columns = "次数,得分,平均频率(MHz)";
// The header's facts, as name and value cells in turn.
constexpr std::string_view key_made = "时间";
constexpr std::string_view key_cpu = "处理器";
constexpr std::string_view key_processors = "逻辑处理器";
constexpr std::string_view key_os = "系统";
constexpr std::string_view key_source = "来源";
constexpr std::string_view key_seconds = "用时(秒)";
constexpr std::string_view source_run = "循环";
constexpr std::string_view source_log = "读取文件";

// Quotes only a cell that needs it and doubles the quotes inside: a"b becomes "a""b". split_cells
// undoes the doubling.
void append_cell(std::string& out, std::string_view cell) {
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (const char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Whole numbers in all their digits, as the page's CSV writes them.
std::string number_text(double v, int decimals) {
    std::array<char, 400> buffer{};
    // Adding 0.0 turns a negative zero into plain zero, so it isn't written with a minus sign.
    const auto [ptr, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), v + 0.0, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer.data(), ptr) : std::string();
}

// The cells of one line; false for a quote left open.
bool split_cells(std::string_view line, std::vector<std::string>& cells) {
    cells.assign(1, {});
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A doubled quote has to be tested before a closing one, or "a""b" would end its quoted
        // part after the a.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"' && (quoted || cells.back().empty())) {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return !quoted;
}

std::optional<double> number_of(std::string_view cell) {
    double v = 0;
    const auto [ptr, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    // The whole cell must be a number, so 12x and an empty cell are refused; from_chars also reads
    // inf and nan, which isfinite turns away.
    if (ec != std::errc() || ptr != cell.data() + cell.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void take_fact(KeptSeries& s, std::string_view key, const std::string& value) {
    if (key == key_made) s.made = value;
    if (key == key_cpu) s.cpu = value;
    if (key == key_os) s.os = value;
    if (key == key_source) s.from_log = value == source_log;
    if (key == key_processors) {
        const auto v = number_of(value);
        // The range is checked before the cast, since converting a double too large for unsigned
        // is undefined. A value out of range leaves the count at 0, which kept_csv treats as
        // unknown.
        if (v && *v >= 0 && *v < 1e9) s.processors = static_cast<unsigned>(*v);
    }
    if (key == key_seconds) s.seconds = number_of(value);
}

// The next line of `text` from `at`, without its line end.
std::string_view next_line(std::string_view text, std::size_t& at) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    return line;
}

std::string line_number(std::size_t n) { return "第 " + std::to_string(n) + " 行"; }

}  // namespace

std::string kept_csv(const KeptSeries& s) {
    std::string out(bom);
    out += marker;
    const auto fact = [&](std::string_view key, const std::string& value) {
        if (value.empty()) return;
        out += ',';
        out += key;
        out += ',';
        append_cell(out, value);
    };
    fact(key_made, s.made);
    fact(key_cpu, s.cpu);
    fact(key_processors, s.processors > 0 ? std::to_string(s.processors) : "");
    fact(key_os, s.os);
    fact(key_source, std::string(s.from_log ? source_log : source_run));
    fact(key_seconds, s.seconds ? number_text(*s.seconds, 1) : "");
    out += "\r\n";
    out += columns;
    out += "\r\n";
    for (std::size_t i = 0; i < s.data.size(); ++i) {
        out += std::to_string(i + 1);
        out += ',';
        out += number_text(s.data[i], 0);
        out += ',';
        // round takes halves away from zero, 4200.5 to 4201, where to_chars alone would pick the
        // even 4200. An unknown clock leaves the cell empty but its comma stays, so the line still
        // has three cells.
        if (i < s.clocks_mhz.size() && s.clocks_mhz[i]) out += number_text(std::round(*s.clocks_mhz[i]), 0);
        out += "\r\n";
    }
    return out;
}

Parsed parse_kept_csv(std::string_view text) {
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    std::size_t at = 0;
    std::vector<std::string> cells;
    if (!split_cells(next_line(text, at), cells) || cells.front() != marker)
        return {std::nullopt, "第一行不以“" + std::string(marker) + "”开头"};
    KeptSeries s;
    for (std::size_t i = 1; i + 1 < cells.size(); i += 2) take_fact(s, cells[i], cells[i + 1]);
    if (next_line(text, at) != columns) return {std::nullopt, "第二行不是“" + std::string(columns) + "”"};
    bool any_clock = false;
    // Two lines are already taken, hence 3. Blank lines are skipped but still counted, so the
    // number in the message matches the file.
    for (std::size_t n = 3; at < text.size(); ++n) {
        const std::string_view line = next_line(text, at);
        if (line.empty()) continue;
        const auto score = split_cells(line, cells) && cells.size() == 3 ? number_of(cells[1]) : std::nullopt;
        const auto clock = score && !cells[2].empty() ? number_of(cells[2]) : std::nullopt;
        // An empty clock means unknown and is accepted; one with text that is no number rejects
        // the whole file. The run number in the first cell isn't looked at.
        if (!score || (!cells[2].empty() && !clock)) return {std::nullopt, line_number(n) + "不是“次数,得分,频率”"};
        s.data.push_back(*score);
        s.clocks_mhz.push_back(clock);
        any_clock = any_clock || clock;
    }
    if (!any_clock) s.clocks_mhz.clear();
    return {std::move(s), {}};
}

}  // namespace history
