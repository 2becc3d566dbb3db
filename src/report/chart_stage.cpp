/*
 * Builds the whole page in memory from the first nums scores before touching the disk, and opens
 * it only once written.
 */
#include "report/chart_stage.h"

#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "report/chart_page.h"
#include "report/score_report.h"

namespace report {

void chart_stage(const ScoreList& list) {
    const std::span<const double> y(list.data.data(), list.nums);
    const std::string line = chart_page(y);
    platform::write_file_replacing(page_name, line);
    platform::open_document(page_name);
}

}  // namespace report
