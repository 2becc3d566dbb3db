// Spells a Windows command line so that CommandLineToArgvW and the C
// runtime split it back into exactly the given arguments. No shell reads
// it, so & ^ % ( ) ; and the like need nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

// The program comes first, always in quotes: the runtime reads that first
// word up to the next quote without backslash escapes, and Windows file
// names can't hold a quote.
std::string windows_command_line(std::string_view program, const std::vector<std::string>& args);

// Appends one argument after the program, quoted only where needed.
void append_windows_argument(std::string& line, std::string_view arg);

}  // namespace text
