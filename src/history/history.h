// Every series kept: in the folder "R15历史" beside the log, one CSV file a
// series, named by when it was kept (UTC) and its scores, so that names
// sort oldest first. Nothing is ever deleted here: the user prunes the
// folder by deleting files, and only the newest read_limit are read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "history/kept_series.h"

namespace history {

inline constexpr const char* folder_name = "R15历史";
// Kept files read at a start, the newest first; older ones stay unread.
inline constexpr std::size_t read_limit = 50;
// A kept file larger than this is no series of ours.
inline constexpr std::size_t largest_file = std::size_t{64} << 20;

struct Kept {
    std::string file;  // its name in the folder
    KeptSeries series;
};

struct History {
    std::vector<Kept> earlier;  // the kept series but this one, newest first
    std::size_t unread = 0;     // older kept files beyond read_limit
};

// Keeps `series` in "R15历史" inside `folder` (a prepared log's only if no
// kept series holds the same scores), and reads back the others. Never a
// failure: a folder or file that can't be made, read or written is said
// in one line on standard error and left out.
History keep_and_read(const std::string& folder, const KeptSeries& series);

// A kept file's name: "20270105-041000250-1a2b3c4d.csv" for a series kept
// at 04:10:00.250 UTC on 5 January 2027 with scores that hash to 1a2b3c4d.
std::string file_name(long long ms_since_epoch, const KeptSeries& series);

}  // namespace history
