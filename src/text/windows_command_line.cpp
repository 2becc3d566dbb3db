#include "text/windows_command_line.h"

#include <cstddef>

namespace text {

std::string windows_command_line(std::string_view program, const std::vector<std::string>& args) {
    std::string line;
    line.push_back('"');
    line.append(program);
    line.push_back('"');
    for (const auto& arg : args) {
        line.push_back(' ');
        append_windows_argument(line, arg);
    }
    return line;
}

void append_windows_argument(std::string& line, std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        line.append(arg);
        return;
    }
    line.push_back('"');
    // Backslashes are literal unless a quote follows them: then each one
    // is doubled, and so are those before the closing quote.
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        line.push_back(c);
        backslashes = 0;
    }
    line.append(2 * backslashes, '\\');
    line.push_back('"');
}

}  // namespace text
