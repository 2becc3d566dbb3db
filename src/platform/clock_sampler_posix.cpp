// Linux primitive of the platform layer: the running clock as the kernel's
// cpufreq driver reports it per processor, or as /proc/cpuinfo has it
// where there is no such driver (most virtual machines).
#include <charconv>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock_sampler_os.h"

namespace platform::os {
namespace {

// More processors than any machine has: a list beyond it is garbage.
constexpr unsigned most_processors = 8192;

// Stops at 1 MiB, so a longer file comes back cut there rather than refused. An empty file gives
// an empty string, which differs from the nothing given for one that can't be opened.
std::optional<std::string> read_small_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    constexpr std::size_t most = 1 << 20;
    std::istreambuf_iterator<char> it(in);
    for (const std::istreambuf_iterator<char> end; it != end && text.size() < most; ++it) text.push_back(*it);
    if (in.bad()) return std::nullopt;
    return text;
}

// The result is a view into the caller's text, which must outlive it; blank text gives an empty
// view.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The whole text must be digits: "12a", "-1", an empty text and a number too big for unsigned all
// give nothing. Spaces fail too, so callers trim a file's line end first.
std::optional<unsigned> whole(std::string_view s) {
    unsigned v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// "0-3,6,8-9", as the kernel lists processors.
std::optional<std::vector<unsigned>> processor_list(std::string_view text) {
    std::vector<unsigned> cpus;
    text = trimmed(text);
    // Takes one item a turn: "0-3,6" first gives "0-3", adding 0 to 3, then "6", where no dash
    // makes first and last the same. One bad item drops the whole list.
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const auto dash = item.find('-');
        const auto first = whole(item.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : whole(item.substr(dash + 1));
        // Checked before the loop below, so that a huge range can't fill memory and `cpu` can't
        // wrap round past `*last`.
        if (!first || !last || *last < *first || *last >= most_processors) return std::nullopt;
        for (unsigned cpu = *first; cpu <= *last; ++cpu) cpus.push_back(cpu);
    }
    if (cpus.empty()) return std::nullopt;
    return cpus;
}

// Nothing for no values, rather than 0/0, so that callers can pass "no reading" straight on.
std::optional<double> mean(const std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    double sum = 0;
    for (const double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

std::optional<double> cpufreq_mhz(const std::string& root) {
    const std::string cpu_dir = root + "/sys/devices/system/cpu/";
    const auto online = read_small_file(cpu_dir + "online");
    if (!online) return std::nullopt;
    const auto cpus = processor_list(*online);
    if (!cpus) return std::nullopt;
    std::vector<double> mhz;
    for (const unsigned cpu : *cpus) {
        const auto text = read_small_file(cpu_dir + "cpu" + std::to_string(cpu) + "/cpufreq/scaling_cur_freq");
        const auto khz = text ? whole(trimmed(*text)) : std::nullopt;
        // The file is in kHz: 2400000 becomes 2400 MHz. A processor without a usable figure is
        // left out, so the mean covers only those that gave one.
        if (khz && *khz > 0) mhz.push_back(*khz / 1000.0);
    }
    return mean(mhz);
}

// "cpu MHz		: 2245.782"
std::optional<double> cpuinfo_line_mhz(std::string_view line) {
    constexpr std::string_view key = "cpu MHz";
    if (!line.starts_with(key)) return std::nullopt;
    line = trimmed(line.substr(key.size()));
    // Turns away a longer key that merely begins with the same words.
    if (!line.starts_with(':')) return std::nullopt;
    line = trimmed(line.substr(1));
    double v = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), v);
    // from_chars also accepts "inf" and "nan", which would spoil the mean, hence the check for a
    // finite value.
    if (error != std::errc{} || end != line.data() + line.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

std::optional<double> cpuinfo_mhz(const std::string& root) {
    const auto text = read_small_file(root + "/proc/cpuinfo");
    if (!text) return std::nullopt;
    std::vector<double> mhz;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);)
        if (const auto v = cpuinfo_line_mhz(line)) mhz.push_back(*v);
    return mean(mhz);
}

}  // namespace

std::optional<double> clock_mhz_under(const std::string& root) noexcept {
    try {
        // cpuinfo is read only when no online processor gave a cpufreq figure; the two are never
        // mixed in one mean.
        if (const auto mhz = cpufreq_mhz(root)) return mhz;
        return cpuinfo_mhz(root);
    } catch (const std::exception&) {
        return std::nullopt;  // out of memory for a few small files: unknown
    }
}

// Linux keeps nothing open between readings: each reads the files afresh.
struct ClockSource::Impl {};

// Defaulted here, below Impl, because unique_ptr needs the complete type to destroy it. `impl_`
// stays null on Linux.
ClockSource::ClockSource() noexcept = default;
ClockSource::~ClockSource() = default;

// A member for Windows' sake, whose source holds a query.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
std::optional<double> ClockSource::read_mhz() noexcept { return clock_mhz_under(""); }

}  // namespace platform::os
