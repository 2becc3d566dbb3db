/*
 * Reads back the series kept in the folder, then writes this one beside them. keep_and_read calls
 * read_kept before it saves, so the new file can't turn up among the earlier ones. Names start
 * with a fixed-width UTC time, which lets read_kept find the newest by sorting text, without
 * opening the rest. A platform::Failure on the way becomes a line through say, and the caller
 * still gets what was read.
 */
#include "history/history.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "platform/platform.h"

namespace history {
namespace {

constexpr std::string_view extension = ".csv";

bool ends_with(std::string_view s, std::string_view end) {
    // The size test comes first: for a shorter name the subtraction would wrap and substr would
    // throw.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// FNV-1a over the scores' bits: a short mark that tells series apart.
std::uint32_t scores_hash(const KeptSeries& s) {
    std::uint64_t h = 14695981039346656037ULL;
    for (const double v : s.data) {
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof bits);
        // Takes the bytes from the low end of the value, not in memory order, so the hash doesn't
        // depend on the machine's byte order.
        for (int i = 0; i < 8; ++i, bits >>= 8) h = (h ^ (bits & 0xFF)) * 1099511628211ULL;
    }
    // Folds the upper half into the lower, so the eight hex digits in the name draw on all 64
    // bits.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void say(const std::string& line) {
    platform::flush_out();  // after the listing, where a console shows both
    platform::write_err(line + "\n");
}

// The newest kept files first, at most read_limit of them; the rest are
// counted.
std::vector<Kept> read_kept(const std::string& dir, std::size_t& unread) {
    std::vector<std::string> names;
    try {
        names = platform::file_names(dir);
    } catch (const platform::Failure& failure) {
        say(std::string(failure.what()) + "，本次不与以前的成绩比较");
        return {};
    }
    std::erase_if(names, [](const std::string& n) { return !ends_with(n, extension); });
    std::sort(names.begin(), names.end(), std::greater<>());
    // Counted before the resize cuts the list: 63 names give 13 unread and 50 to open.
    unread = names.size() > read_limit ? names.size() - read_limit : 0;
    names.resize(std::min(names.size(), read_limit));
    std::vector<Kept> kept;
    for (const std::string& name : names) {
        const std::string path = platform::path_in(dir, name);
        // Caught per file, so one that can't be read costs only itself; no older file takes its
        // place.
        try {
            Parsed parsed = parse_kept_csv(platform::read_small_file(path, largest_file));
            if (!parsed.series) {
                say("已跳过成绩记录“" + path + "”：" + parsed.why + "；它不是本程序保存的记录，可以移走或删除");
                continue;
            }
            kept.push_back({name, std::move(*parsed.series)});
        } catch (const platform::Failure& failure) {
            say("已跳过成绩记录：" + std::string(failure.what()) + "；可以移走或删除这个文件");
        }
    }
    return kept;
}

}  // namespace

std::string file_name(long long ms_since_epoch, const KeptSeries& series) {
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds{ms_since_epoch}};
    // floor goes toward the past even for times before 1970, so the time of day below is never
    // negative.
    const auto day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss time{t - day};
    std::array<char, 64> text{};
    (void)std::snprintf(text.data(), text.size(), "%04d%02u%02u-%02d%02d%02d%03d-%08x", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()),
                        static_cast<unsigned>(scores_hash(series)));
    return std::string(text.data()) + std::string(extension);
}

History keep_and_read(const std::string& folder, const KeptSeries& series) {
    const std::string dir = platform::path_in(folder, folder_name);
    History h;
    h.earlier = read_kept(dir, h.unread);
    if (series.data.empty()) return h;  // nothing worth keeping
    if (series.from_log) {
        // The same log read again is the series kept then, not an earlier one.
        const auto same = std::find_if(h.earlier.begin(), h.earlier.end(),
                                       [&](const Kept& k) { return k.series.data == series.data; });
        // Only the newest match leaves the list, and returning here writes no second file. The
        // scores must agree in value and order. A series run here isn't tested, so equal scores
        // are then kept again.
        if (same != h.earlier.end()) {
            h.earlier.erase(same);
            return h;
        }
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    const auto taken = [&](const std::string& name) {
        return std::any_of(h.earlier.begin(), h.earlier.end(), [&](const Kept& k) { return k.file == name; });
    };
    std::string name = file_name(ms, series);
    while (taken(name)) name = file_name(++ms, series);  // never over a kept series
    const std::string path = platform::path_in(dir, name);
    try {
        // Made only now, so a start with nothing to save creates no folder.
        platform::make_folder(dir);
        platform::write_file_replacing(path, kept_csv(series));
    } catch (const platform::Failure& failure) {
        say(std::string(failure.what()) + "；本组成绩没有保存，曲线图照常生成");
    }
    return h;
}

}  // namespace history
