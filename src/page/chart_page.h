// Builds the chart page: one self-contained HTML5 document in UTF-8 with
// the header, the headline and the summary as the program words them, two
// empty chart boxes sized by the style sheet, the data object
// (page/page_data.h) and the script (src/page/browser/) that draws both
// views from it. Nothing in it is fetched from anywhere.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "page/page_context.h"

namespace page {

std::string chart_page(std::span<const double> data, const PageContext& context = {});

// Text and attribute values for the page's markup.
void append_html_escaped(std::string& out, std::string_view text);

}  // namespace page
