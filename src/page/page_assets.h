// The chart page's script and style sheet, from src/page/browser/, built
// into the program (cmake/embed_page.cmake).
#pragma once

#include <string_view>

namespace page {

std::string_view page_script();
std::string_view page_style();

}  // namespace page
