// Builds the chart page: one self-contained HTML5 document in UTF-8 with
// the chart as inline SVG, the settings as JSON, the scores as a compact
// text (page/score_text.h), a summary and the script (src/page/browser/)
// that draws the fitted second view and makes both interactive. Nothing in
// it is fetched from anywhere.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page/page_context.h"
#include "pool/worker_pool.h"

namespace page {

// The work that grows with the scores goes to `pool` for a long series.
std::string chart_page(std::span<const double> data, pool::WorkerPool& pool, const PageContext& context = {});

// Escapers for what goes into the page.
void append_html_escaped(std::string& out, std::string_view text);
// A JSON string literal that is also safe inside a <script> element.
void append_json_string(std::string& out, std::string_view text);

}  // namespace page
