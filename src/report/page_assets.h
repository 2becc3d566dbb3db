// The chart page's script and style sheet, from src/report/page/, built
// into the program (cmake/embed_page.cmake).
#pragma once

#include <string_view>

namespace report {

std::string_view page_script();
std::string_view page_style();

}  // namespace report
