#include "page/chart_stage.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "page/chart_page.h"
#include "platform/machine_info.h"
#include "platform/platform.h"
#include "report/score_report.h"
#include "text/date_time.h"

namespace page {

PageContext page_context(const std::optional<runs::SeriesRecord>& series, std::size_t nums) {
    PageContext c;
    if (const auto t = platform::local_time()) c.made = text::date_time_text(*t);
    platform::MachineInfo m = platform::machine_info();
    c.cpu = std::move(m.cpu);
    c.processors = m.processors;
    c.os = std::move(m.os);
    if (!series) return c;
    c.run_times = series->times;
    if (series->score_clocks.size() == nums) c.score_clocks = series->score_clocks;
    std::vector<std::size_t> runs;
    for (std::size_t r = 0; r < series->run_scores.size(); ++r) runs.insert(runs.end(), series->run_scores[r], r + 1);
    if (runs.size() == nums) c.score_runs = std::move(runs);
    return c;
}

std::string make_chart(const report::ScoreList& list, const std::optional<runs::SeriesRecord>& series,
                       std::vector<std::string> notes, Comparisons compare) {
    const std::span<const double> y(list.data.data(), list.nums);
    PageContext context = page_context(series, list.nums);
    context.notes = std::move(notes);
    context.compare = std::move(compare);
    return chart_page(y, context);
}

void show_chart(const std::string& page) {
    platform::write_file_replacing(page_name, page);
    platform::open_document(page_name);
}

}  // namespace page
