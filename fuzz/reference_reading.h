// A second, deliberately plain reading of the number and log grammar that
// the fuzz targets hold the program's readers against. It shares no code
// with them: its own UTF-8 table, its own digit table read from the Unicode
// Character Database, a state table for the grammar and strtod for values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// Code points of well-formed UTF-8, or nullopt.
std::optional<std::vector<char32_t>> decode(std::string_view bytes);

// One ASCII character per code point: white space becomes ' ', a decimal
// digit its ASCII digit, other ASCII stays, anything else becomes '#'.
// nullopt for bytes that are no UTF-8.
std::optional<std::string> ascii_mapped(std::string_view utf8);

enum class Kind { ok, not_a_number, not_finite };

struct Count {
    bool valid;
    std::int64_t value;  // when valid
};
Count read_count(std::string_view utf8);

struct Score {
    Kind kind;
    double value;  // truncated, when ok
};
Score read_score(std::string_view utf8);

struct Line {
    std::string text;  // without its line end
    bool has_line_end;
    std::size_t number;
};

struct Log {
    std::vector<Line> report_lines;  // empty when bad_line is set
    std::size_t bad_line = 0;        // first undecodable line, 1-based
};
Log scan_log(std::string_view bytes);

// Code points 27 up to the last five, the line end counting as one.
std::string score_text(const Line& line);

}  // namespace reference
